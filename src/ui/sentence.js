// One sentence's own page: its answer page with its editable fields.
import * as api from './api.js';
import { appendTrustedHtml, el } from './dom.js';
import { saveFieldsOnChange } from './fields.js';
import { _, language } from './i18n.js';

export async function showSentence(view, eid) {
  const page = el('div', { id: 'sentence-page', className: 'answer-page' });
  const title = el('h1', {}, _('Sentence {eid}', { eid }));
  const back = el('a', { href: '#/chats', className: 'button' }, _('Back'));
  view.append(el('div', { className: 'row title' }, title, el('span', { className: 'spacer' }), back),
    page, el('p', { className: 'muted', id: 'sentence-status' }, _('Answering…')));
  saveFieldsOnChange(page);
  try {
    const answer = await api.get(`/nlsentence/${eid}/custom_content?lang=${language()}`);
    if (answer.title) title.textContent = answer.title;
    appendTrustedHtml(page, answer.html || '');
  } finally {
    const status = document.getElementById('sentence-status');
    if (status) status.remove();
  }
}
