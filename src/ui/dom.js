// Element building in which text is always text: attributes and children
// given as strings never become markup.
export function el(tag, attrs = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attrs)) {
    if (value === undefined || value === null || value === false) continue;
    if (key.startsWith('on') && typeof value === 'function') node.addEventListener(key.slice(2), value);
    else if (key === 'className') node.className = value;
    else node.setAttribute(key, value === true ? '' : String(value));
  }
  for (const child of children.flat()) {
    if (child === undefined || child === null || child === false) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}

export function clear(node) {
  while (node.firstChild) node.firstChild.remove();
  return node;
}

// Markup the server rendered for an answer page: the body of this origin's
// answer-page routes, wrapped by the two readers of those routes (stream.js,
// sentence.js) and nowhere else. The server escapes every text a user wrote
// into it; no other text (a record's field, a name, a message) is wrapped.
export class RenderedHtml {
  constructor(text) {
    this.text = String(text);
    Object.freeze(this);
  }
}

// The nonce this page was served with: the page's policy runs an inline
// script only when it carries it, so the scripts of the server's answer pages
// get it as they are inserted (no other inline script, and no inline event
// handler, ever runs).
const pageNonce = (() => {
  const marked = document.querySelector('script[nonce]');
  return marked ? marked.nonce || marked.getAttribute('nonce') : '';
})();

// Whether a script from `src` already ran on this page (the chart library,
// which the application loads itself and each answer page asks for again).
function loadedScript(src, except) {
  return Array.from(document.scripts).some(s => s !== except && s.src === src);
}

// Inserts what the server rendered as HTML, with its scripts run in order, as
// a page load would run them; anything else is refused. A library the page
// already loaded is left as it is (its element stays, not run): running the
// chart library again took a third of a second of a chat page's drawing and
// changed nothing.
export function appendTrustedHtml(parent, html) {
  if (!(html instanceof RenderedHtml)) throw new TypeError('only markup the server rendered is inserted as HTML');
  const template = document.createElement('template');
  template.innerHTML = html.text;
  const scripts = Array.from(template.content.querySelectorAll('script'));
  parent.append(template.content);
  for (const old of scripts) {
    if (old.src && loadedScript(old.src, old)) continue;
    const fresh = document.createElement('script');
    for (const a of Array.from(old.attributes)) fresh.setAttribute(a.name, a.value);
    if (pageNonce) fresh.nonce = pageNonce;
    fresh.textContent = old.textContent;
    old.replaceWith(fresh);
  }
}
