// The application: who is signed in, the language, and the views by the
// address's hash (#/chats, #/chat/ID, #/chat/ID/settings, #/chat/ID/sentence/ID,
// #/sentence/ID).
import * as api from './api.js';
import { _, language, preferredLanguage, useLanguage } from './i18n.js';
import { showChats } from './chats.js';
import { showChat } from './chat.js';
import { showSentence } from './sentence.js';
import { showSettings } from './settings.js';
import { clear, el } from './dom.js';

const view = document.getElementById('view');
let me = null;

export function notify(text, kind = 'info') {
  const box = document.getElementById('message');
  box.textContent = text;
  box.className = 'message ' + kind;
  box.hidden = false;
  clearTimeout(notify.timer);
  notify.timer = setTimeout(() => { box.hidden = true; }, kind === 'error' ? 8000 : 3000);
}

// The skip link leads past the page's answers to the ask box on a chat's
// page, to the page's content elsewhere.
function skipLinkTarget() {
  return document.getElementById('ask') || document.getElementById('view');
}

function frameTexts() {
  document.getElementById('skip-link').textContent = _(document.getElementById('ask') ? 'Skip to the ask box' : 'Skip to the content');
  document.getElementById('nav-chats').textContent = _('Chats');
  document.getElementById('lang-label').textContent = _('Language') + ' ';
  document.getElementById('sign-out').textContent = _('Sign out');
  document.getElementById('user').textContent = me ? me.login : '';
  document.getElementById('lang').value = language();
}

const routes = [
  [/^#\/chat\/(\d+)\/settings$/, m => showSettings(view, Number(m[1]))],
  [/^#\/chat\/(\d+)$/, m => showChat(view, Number(m[1]))],
  [/^#\/chat\/(\d+)\/sentence\/(\d+)$/, m => showSentence(view, Number(m[2]), Number(m[1]))],
  [/^#\/sentence\/(\d+)$/, m => showSentence(view, Number(m[1]))],
  [/^(#\/chats)?$/, () => showChats(view)],
];

async function render() {
  const hash = location.hash === '#' || location.hash === '#/' ? '' : location.hash;
  clear(view);
  for (const [pattern, show] of routes) {
    const m = hash.match(pattern);
    if (!m) continue;
    try {
      await show(m);
    } catch (e) {
      if (e.status === 401) return;
      clear(view).append(el('p', { className: 'error' }, e.message));
    }
    frameTexts();
    return;
  }
  view.append(el('p', { className: 'error' }, _('Page not found')));
}

async function start() {
  await useLanguage(preferredLanguage());
  try {
    me = await api.get('/auth/me');
  } catch (e) {
    if (e.status !== 401) notify(e.message, 'error');
    return;
  }
  frameTexts();
  document.getElementById('skip-link').addEventListener('click', event => {
    event.preventDefault();
    skipLinkTarget().focus();
  });
  document.getElementById('lang').addEventListener('change', async event => {
    await useLanguage(event.target.value);
    frameTexts();
    await render();
  });
  document.getElementById('sign-out').addEventListener('click', async () => {
    await api.post('/auth/logout').catch(() => {});
    location.assign('/login');
  });
  window.addEventListener('hashchange', render);
  await render();
}

start();
