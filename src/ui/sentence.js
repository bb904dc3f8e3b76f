// One sentence's own page: its answer page with its editable fields; an
// edited ask is answered again.
import * as api from './api.js';
import { appendTrustedHtml, el, RenderedHtml } from './dom.js';
import { saveFieldsOnChange } from './fields.js';
import { _, language } from './i18n.js';

// `chatEid`: the chat the page was opened from, where Back leads (the list
// of chats when the page was opened on its own).
export async function showSentence(view, eid, chatEid) {
  const page = el('div', { id: 'sentence-page', className: 'answer-page' });
  const title = el('h1', {}, _('Sentence {eid}', { eid }));
  const back = el('a', { href: chatEid ? `#/chat/${chatEid}` : '#/chats', className: 'button', id: 'sentence-back' },
    _('Back'));
  view.append(el('div', { className: 'row title' }, title, el('span', { className: 'spacer' }), back), page);

  const draw = async () => {
    const status = el('p', { className: 'muted', id: 'sentence-status' }, _('Answering…'));
    page.after(status);
    try {
      const answer = await api.get(`/nlsentence/${eid}/custom_content?lang=${language()}`);
      if (answer.title) title.textContent = answer.title;
      page.replaceChildren();
      appendTrustedHtml(page, new RenderedHtml(answer.html || ''));
    } finally {
      status.remove();
    }
  };
  saveFieldsOnChange(page, () => draw());
  await draw();
}
