// The application's texts in the chosen language, from the host's
// translation catalogue (the same one the server's `_` reads).
const STORE_KEY = 'zembrota.lang';
let catalogue = {};
let current = 'en';

export function language() { return current; }

export function preferredLanguage() {
  const stored = localStorage.getItem(STORE_KEY);
  if (stored === 'en' || stored === 'es') return stored;
  return (navigator.language || 'en').toLowerCase().startsWith('es') ? 'es' : 'en';
}

export async function useLanguage(lang) {
  const response = await fetch(`/ui/catalogue/${encodeURIComponent(lang)}`);
  catalogue = response.ok ? await response.json() : {};
  current = response.ok ? lang : 'en';
  localStorage.setItem(STORE_KEY, current);
  // The server draws the sign-in page in this language too.
  document.cookie = `zembrota_lang=${current}; path=/; max-age=31536000; SameSite=Lax`;
  document.documentElement.lang = current;
}

// `_("Delete {name}?", {name})`: the translation, then the placeholders.
export function _(text, params = {}) {
  const translated = catalogue[text] || text;
  return translated.replace(/\{(\w+)\}/g, (whole, key) => (key in params ? String(params[key]) : whole));
}
