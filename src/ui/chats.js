// The list of the user's chats: open, create, delete.
import * as api from './api.js';
import { notify } from './app.js';
import { readableDateTime } from './dates.js';
import { el } from './dom.js';
import { _, language } from './i18n.js';

const PAGE = 50;

export async function showChats(view) {
  const list = el('ul', { className: 'chats' });
  const name = el('input', { id: 'new-chat-name', type: 'text', maxlength: 1000, placeholder: _('Name of the new chat'),
    'aria-label': _('Name of the new chat') });
  const form = el('form', { className: 'row', id: 'new-chat' }, name, el('button', { type: 'submit' }, _('New chat')));
  form.addEventListener('submit', async event => {
    event.preventDefault();
    try {
      // A chat is in the language of the page it was made on.
      const chat = await api.post('/pn_nlchat', { nl_chat_name: name.value.trim() || _('New chat'), nl_chat_language: language() });
      location.hash = `#/chat/${chat.eid}`;
    } catch (e) {
      notify(e.message, 'error');
    }
  });
  view.append(el('h1', {}, _('Chats')), form, list);
  await fill(list, 0);
}

async function fill(list, start) {
  const page = await api.get(`/pn_nlchat?_start=${start}&_end=${start + PAGE}`);
  const chats = page.data || [];
  if (start === 0 && chats.length === 0) list.append(el('li', { className: 'empty' }, _('No chats yet')));
  for (const chat of chats) list.append(chatItem(chat));
  if (start + chats.length < (page.total || 0)) {
    const more = el('button', { type: 'button' }, _('More'));
    const item = el('li', {}, more);
    more.addEventListener('click', async () => { item.remove(); await fill(list, start + PAGE); });
    list.append(item);
  }
}

function chatItem(chat) {
  const title = chat.nl_chat_name || _('Chat {eid}', { eid: chat.eid });
  const remove = el('button', { type: 'button', className: 'danger' }, _('Delete'));
  const item = el('li', { 'data-eid': chat.eid },
    el('a', { href: `#/chat/${chat.eid}` }, title),
    el('span', { className: 'muted chat-date', title: chat.creation_date || '' },
      chat.creation_date ? readableDateTime(chat.creation_date, language()) : ''),
    remove);
  remove.addEventListener('click', async () => {
    if (!confirm(_('Delete the chat "{name}"?', { name: title }))) return;
    try {
      await api.del(`/pn_nlchat/${chat.eid}`);
      item.remove();
    } catch (e) {
      notify(e.message, 'error');
    }
  });
  return item;
}
