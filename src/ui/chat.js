// A chat: its answer page streamed in, the ask box that adds a sentence,
// per sentence Delete, Recompute and a link to its own page, the panel of
// suggested asks, and the buttons of a native-syntax rephrasing.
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
  const ask = el('textarea', { id: 'ask', rows: 3, maxlength: MAX_ASK, placeholder: _('Ask a question about your data'),
    'aria-label': _('Ask a question about your data') });
  // Read out when an answer has been drawn (the page itself is not a live
  // region: a whole chat drawn again would be read out whole).
  const announcer = el('p', { id: 'chat-announcer', className: 'visually-hidden', role: 'status', 'aria-live': 'polite' });
  const send = el('button', { type: 'submit', id: 'ask-send' }, _('Ask'));
  const form = el('form', { id: 'ask-form', className: 'ask' }, ask, send);
  const recompute = el('button', { type: 'button', id: 'chat-recompute' }, _('Recompute'));
  const settings = el('a', { href: `#/chat/${eid}/settings`, className: 'button', id: 'chat-settings' }, _('Settings'));

  const decorate = (block, sentenceEid) => block.append(sentenceTools(eid, sentenceEid, reload));
  // Streams the page (or, with `query`, its sentences after those shown)
  // into what the page shows: `replace` draws it anew.
  const draw = async (query, replace) => {
    if (running) running.abort();
    const controller = new AbortController();
    running = controller;
    if (replace) page.replaceChildren();
    status.textContent = _('Answering…');
    const drawer = new PageDrawer(page, decorate);
    try {
      await streamInto(`/api/nlchat/${eid}/custom_content/stream?lang=${language()}${query}`, drawer, controller.signal);
      if (running === controller) {
        hideKeptAlternatives(page);
        running = null;
        status.textContent = '';
        announce(page, announcer);
        suggestions.refresh();
      }
    } catch (e) {
      if (e.name === 'AbortError') return;
      if (running === controller) running = null;
      status.textContent = '';
      page.append(el('p', { className: 'error' }, e.message));
    }
  };
  const reload = () => draw('', true);
  // After an ask: the new sentences are added below the ones shown, which
  // stay as they are; the stream leaves out the style and script blocks the
  // page holds already. A page still being drawn is drawn anew.
  const drawAsked = () => {
    const shown = page.querySelectorAll(':scope > .sentence-block');
    if (running || !shown.length) return reload();
    const last = shown[shown.length - 1].dataset.sentenceEid;
    const held = new Set(Array.from(page.querySelectorAll('[data-pn-block]'), node => node.dataset.pnBlock));
    return draw(`&after_sentence=${encodeURIComponent(last)}&blocks=${encodeURIComponent([...held].join(','))}`, false);
  };

  // Adds `text` as the chat's next sentence and draws its answer.
  const askSentence = async text => {
    send.disabled = true;
    try {
      await api.post(`/nlchat/${eid}/nlsentence`, { nl_sentence: text });
      ask.value = '';
      await drawAsked();
    } catch (e) {
      notify(e.message, 'error');
    } finally {
      send.disabled = false;
    }
  };
  const suggestions = suggestionPanel(eid, askSentence);
  bindNativeAlternatives(page, askSentence, reload);

  form.addEventListener('submit', async event => {
    event.preventDefault();
    const text = ask.value.trim();
    if (!text) return;
    await askSentence(text);
  });
  ask.addEventListener('keydown', event => {
    if (event.key === 'Enter' && !event.shiftKey) { event.preventDefault(); form.requestSubmit(); }
  });
  recompute.addEventListener('click', async () => {
    try {
      page.querySelectorAll('.sentence-block').forEach(b => forgetKeptAlternatives(b.dataset.sentenceEid));
      await api.del(`/nlchat/${eid}/answers`);
      await reload();
    } catch (e) {
      notify(e.message, 'error');
    }
  });
  // An edited ask, or follow-up question, is answered again.
  saveFieldsOnChange(page, () => reload());

  view.append(
    el('div', { className: 'row title' },
      el('h1', {}, chat.nl_chat_name || _('Chat {eid}', { eid })), el('span', { className: 'spacer' }), recompute, settings),
    page, status, announcer, suggestions, form);
  reload();
}

// Tells a screen reader that the last sentence's answer is drawn, with the ask it answers.
function announce(page, announcer) {
  const blocks = page.querySelectorAll(':scope > .sentence-block');
  if (!blocks.length) { announcer.textContent = ''; return; }
  const field = blocks[blocks.length - 1].querySelector('textarea[data-attr="nl_sentence"]');
  announcer.textContent = _('Answer ready: {ask}', { ask: field ? field.value : '' });
}

function sentenceTools(chatEid, sentenceEid, reload) {
  const open = el('a', { href: `#/chat/${chatEid}/sentence/${sentenceEid}`, className: 'button' }, _('Open'));
  const recompute = el('button', { type: 'button', className: 'sentence-recompute' }, _('Recompute'));
  const remove = el('button', { type: 'button', className: 'danger sentence-delete' }, _('Delete'));
  recompute.addEventListener('click', async () => {
    try {
      forgetKeptAlternatives(sentenceEid);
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

// The panel of what the user could ask next, fetched again each time the
// page has been answered; without a language model only an empty chat has
// something in it: asks the chat's own road answers, as examples. Hidden
// when empty. A suggestion is shown as text and asked when clicked.
function suggestionPanel(eid, askSentence) {
  const list = el('ul', { className: 'suggestion-list' });
  const heading = el('h2', {}, _('Suggested questions'));
  const panel = el('aside', { id: 'suggestions', className: 'suggestions', hidden: true }, heading, list);
  let asked = 0;  // answers of older requests are dropped
  panel.refresh = async () => {
    const mine = ++asked;
    try {
      const answer = await api.get(`/nlchat/${eid}/ask-suggester?lang=${language()}`);
      if (mine !== asked) return;
      const items = (answer && answer.suggestions) || [];
      heading.textContent = answer && answer.llm_available ? _('Suggested questions') : _('Questions you can ask');
      list.replaceChildren(...items.map(item => el('li', {},
        el('button', { type: 'button', className: 'suggestion', 'data-category': item.category,
          onclick: () => askSentence(item.text) }, item.text))));
      panel.hidden = items.length === 0;
    } catch (e) {
      if (mine === asked) panel.hidden = true;
    }
  };
  return panel;
}

// A rephrasing is kept with the sentence's stored answer, so the page offers
// it again at every visit; Keep hides it in this browser until the sentence
// is answered afresh (Recompute, Replace).
const KEPT_KEY = 'zembrota.kept-alternatives';
const keptKey = (sentenceEid, text) => `${sentenceEid}\n${text}`;

function keptAlternatives() {
  try {
    const kept = JSON.parse(localStorage.getItem(KEPT_KEY) || '[]');
    return Array.isArray(kept) ? kept : [];
  } catch {
    return [];
  }
}

function keepAlternative(sentenceEid, text) {
  const kept = keptAlternatives().filter(k => k !== keptKey(sentenceEid, text));
  kept.push(keptKey(sentenceEid, text));
  localStorage.setItem(KEPT_KEY, JSON.stringify(kept.slice(-200)));
}

function forgetKeptAlternatives(sentenceEid) {
  const prefix = `${sentenceEid}\n`;
  localStorage.setItem(KEPT_KEY, JSON.stringify(keptAlternatives().filter(k => !k.startsWith(prefix))));
}

function hideKeptAlternatives(page) {
  const kept = new Set(keptAlternatives());
  page.querySelectorAll('.pn-native-alt-suggestion').forEach(block => {
    if (kept.has(keptKey(block.dataset.sentenceEid, block.dataset.altText))) block.hidden = true;
  });
}

// The buttons of a native-syntax rephrasing block in an answer: Keep hides
// the block, Add asks the rephrasing as a new sentence, Replace rewrites the
// sentence with it and answers it again.
function bindNativeAlternatives(page, askSentence, reload) {
  page.addEventListener('click', async event => {
    const button = event.target.closest && event.target.closest('.pn-native-alt-suggestion button[data-alt-action]');
    if (!button) return;
    const block = button.closest('.pn-native-alt-suggestion');
    const text = block.dataset.altText;
    const sentenceEid = block.dataset.sentenceEid;
    try {
      if (button.dataset.altAction === 'keep') {
        block.hidden = true;
        keepAlternative(sentenceEid, text);
      } else if (button.dataset.altAction === 'add') {
        await askSentence(text);
      } else if (button.dataset.altAction === 'replace') {
        forgetKeptAlternatives(sentenceEid);
        await api.patch(`/nlsentence/${sentenceEid}`, { nl_sentence: text });
        await api.del(`/nlsentence/${sentenceEid}/answers`);
        await reload();
      }
    } catch (e) {
      notify(e.message, 'error');
    }
  });
}
