// Requests to the host's /api routes. A request refused for want of a
// sign-in sends the browser to the sign-in page, which brings it back.
import { _, language } from './i18n.js';

export class ApiError extends Error {
  constructor(status, detail) {
    super(detail);
    this.status = status;
  }
}

export function signIn() {
  const next = location.pathname + location.hash;
  location.assign('/login?next=' + encodeURIComponent(next));
}

function detailText(detail) {
  if (typeof detail === 'string') return detail;
  if (Array.isArray(detail)) return detail.map(d => `${(d.loc || []).join('.')}: ${d.msg}`).join('; ');
  return JSON.stringify(detail);
}

// The response, checked: a status of 400 or more becomes an ApiError with
// the server's "detail".
export async function request(method, path, body) {
  // The routes that answer in a language take the page's from this header.
  const options = { method, headers: { Accept: 'application/json', 'Accept-Language': language() }, credentials: 'same-origin' };
  if (body !== undefined) {
    options.headers['Content-Type'] = 'application/json';
    options.body = JSON.stringify(body);
  }
  const response = await fetch('/api' + path, options);
  if (response.status === 401) {
    signIn();
    throw new ApiError(401, _('Not authenticated'));
  }
  if (!response.ok) {
    let detail = response.statusText;
    try { detail = detailText((await response.json()).detail); } catch { /* not JSON */ }
    throw new ApiError(response.status, detail || String(response.status));
  }
  return response;
}

export async function json(method, path, body) {
  const response = await request(method, path, body);
  if (response.status === 204) return null;
  const text = await response.text();
  return text ? JSON.parse(text) : null;
}

export const get = path => json('GET', path);
export const post = (path, body) => json('POST', path, body);
export const patch = (path, body) => json('PATCH', path, body);
export const del = path => json('DELETE', path);
