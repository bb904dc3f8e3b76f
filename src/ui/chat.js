// A chat: its answer page streamed in, the ask box that adds a sentence,
// and per sentence Delete, Recompute and a link to its own page.
import * as api from './api.js';
import { notify } from './app.js';
import { el } from './dom.js';
import { saveFieldsOnChange } from './fields.js';
import { _, language } from './i18n.js';
import { PageDrawer, streamInto } from './stream.js';

const MAX_ASK = 4000;
let running = null;  // the stream being read, stopped when the page is drawn again

export async function showChat(view, eid) {
  const chat = await api.get(`/pn_nlchat/${eid}`);
  const page = el('div', { id: 'chat-page', className: 'answer-page' });
  const status = el('p', { className: 'muted', id: 'chat-status' });
  const ask = el('textarea', { id: 'ask', rows: 3, maxlength: MAX_ASK, placeholder: _('Ask a question about your data') });
  const send = el('button', { type: 'submit', id: 'ask-send' }, _('Ask'));
  const form = el('form', { id: 'ask-form', className: 'ask' }, ask, send);
  const recompute = el('button', { type: 'button', id: 'chat-recompute' }, _('Recompute'));
  const settings = el('a', { href: `#/chat/${eid}/settings`, className: 'button', id: 'chat-settings' }, _('Settings'));

  const reload = async () => {
    if (running) running.abort();
    const controller = new AbortController();
    running = controller;
    page.replaceChildren();
    status.textContent = _('Answering…');
    const drawer = new PageDrawer(page, (block, sentenceEid) => block.append(sentenceTools(sentenceEid, reload)));
    try {
      await streamInto(`/api/nlchat/${eid}/custom_content/stream?lang=${language()}`, drawer, controller.signal);
      if (running === controller) status.textContent = '';
    } catch (e) {
      if (e.name === 'AbortError') return;
      status.textContent = '';
      page.append(el('p', { className: 'error' }, e.message));
    }
  };

  form.addEventListener('submit', async event => {
    event.preventDefault();
    const text = ask.value.trim();
    if (!text) return;
    send.disabled = true;
    try {
      await api.post(`/nlchat/${eid}/nlsentence`, { nl_sentence: text });
      ask.value = '';
      await reload();
    } catch (e) {
      notify(e.message, 'error');
    } finally {
      send.disabled = false;
    }
  });
  ask.addEventListener('keydown', event => {
    if (event.key === 'Enter' && !event.shiftKey) { event.preventDefault(); form.requestSubmit(); }
  });
  recompute.addEventListener('click', async () => {
    try {
      await api.del(`/nlchat/${eid}/answers`);
      await reload();
    } catch (e) {
      notify(e.message, 'error');
    }
  });
  saveFieldsOnChange(page, attr => (attr === 'nl_sentence' ? reload() : undefined));

  view.append(
    el('div', { className: 'row title' },
      el('h1', {}, chat.nl_chat_name || _('Chat {eid}', { eid })), el('span', { className: 'spacer' }), recompute, settings),
    page, status, form);
  reload();
}

function sentenceTools(sentenceEid, reload) {
  const open = el('a', { href: `#/sentence/${sentenceEid}`, className: 'button' }, _('Open'));
  const recompute = el('button', { type: 'button', className: 'sentence-recompute' }, _('Recompute'));
  const remove = el('button', { type: 'button', className: 'danger sentence-delete' }, _('Delete'));
  recompute.addEventListener('click', async () => {
    try {
      await api.del(`/nlsentence/${sentenceEid}/answers`);
      await reload();
    } catch (e) {
      notify(e.message, 'error');
    }
  });
  remove.addEventListener('click', async () => {
    if (!confirm(_('Delete this sentence and its answers?'))) return;
    try {
      await api.del(`/nlsentence/${sentenceEid}`);
      await reload();
    } catch (e) {
      notify(e.message, 'error');
    }
  });
  return el('div', { className: 'sentence-tools' }, open, recompute, remove);
}
