// A chat's settings: the nine settings the chat passes on to its sentences,
// saved together, and the scope picker (modules with their models, document
// sources, the registered database connectors).
import * as api from './api.js';
import { notify } from './app.js';
import { clear, el } from './dom.js';
import { _ } from './i18n.js';

// Tables and lists, then chart kinds; a stored type outside the list is offered too.
const VIEW_TYPES = ['table', 'editable-table', 'totals-details', 'list', 'csv', 'gallery', 'image', 'primary',
  'bar', 'line', 'area', 'pie', 'donut'];
const SETTINGS = [
  { name: 'nl_chat_name', label: 'Name', kind: 'text' },
  { name: 'nl_chat_language', label: 'Language', kind: 'choice', choices: ['en', 'es'] },
  { name: 'nl_chat_view_type', label: 'View type', kind: 'choice', choices: VIEW_TYPES },
  { name: 'nl_chat_large_results_view_type', label: 'View type of large results', kind: 'choice', choices: VIEW_TYPES },
  { name: 'large_row_threshold', label: 'Rows that make a large result', kind: 'number' },
  { name: 'row_limit', label: 'Row limit', kind: 'number' },
  { name: 'maximum_chart_columns', label: 'Charts per row', kind: 'number' },
  { name: 'show_nl_chat_composition', label: 'Show how each ask was understood', kind: 'flag' },
  { name: 'show_results_context', label: 'Show the context of the results', kind: 'flag' },
];
const PAGE_SIZE = 10;

export async function showSettings(view, eid) {
  const [chat, scope] = await Promise.all([api.get(`/pn_nlchat/${eid}`), api.get(`/nlchat/${eid}/scope`)]);
  view.append(
    el('div', { className: 'row title' },
      el('h1', {}, _('Settings of {name}', { name: chat.nl_chat_name || _('Chat {eid}', { eid }) })),
      el('span', { className: 'spacer' }),
      el('a', { href: `#/chat/${eid}`, className: 'button', id: 'back-to-chat' }, _('Back to the chat'))),
    settingsForm(eid, chat),
    scopePicker(eid, scope));
}

// A choice as a person reads it: a language by its own name, a view type
// in the page's language.
const LANGUAGE_NAMES = { en: 'English', es: 'Español' };
const choiceText = choice => LANGUAGE_NAMES[choice] || _(choice);

function settingInput(setting, value) {
  const id = 'setting-' + setting.name;
  if (setting.kind === 'flag') return el('input', { id, type: 'checkbox', name: setting.name, checked: !!value });
  if (setting.kind === 'number') return el('input', { id, type: 'number', min: 0, step: 1, name: setting.name, value: value ?? '' });
  if (setting.kind === 'choice') {
    const choices = setting.choices.includes(value) || value == null ? setting.choices : [value, ...setting.choices];
    const select = el('select', { id, name: setting.name }, choices.map(c => el('option', { value: c }, choiceText(c))));
    select.value = value ?? setting.choices[0];
    return select;
  }
  return el('input', { id, type: 'text', maxlength: 1000, name: setting.name, value: value ?? '' });
}

function settingsForm(eid, chat) {
  const inputs = SETTINGS.map(s => [s, settingInput(s, chat[s.name])]);
  const form = el('form', { id: 'settings-form', className: 'settings' },
    el('h2', {}, _('Settings')),
    inputs.map(([s, input]) => el('div', { className: 'field' }, el('label', { for: input.id }, _(s.label)), input)),
    el('button', { type: 'submit', id: 'settings-save' }, _('Save')));
  form.addEventListener('submit', async event => {
    event.preventDefault();
    const payload = {};
    for (const [s, input] of inputs) {
      if (s.kind === 'flag') payload[s.name] = input.checked;
      else if (s.kind === 'number') {
        if (input.value === '') continue;
        payload[s.name] = Number(input.value);
      } else payload[s.name] = input.value;
    }
    try {
      await api.patch(`/nlchat/${eid}/sync_nlsentence_settings`, payload);
      notify(_('Saved'));
    } catch (e) {
      notify(e.message, 'error');
    }
  });
  return form;
}

// A searchable, paged option list; `row(item)` draws one option.
function optionList(path, row, prefix) {
  const search = el('input', { type: 'search', id: prefix + '-search', placeholder: _('Search'), 'aria-label': _('Search') });
  const items = el('ul', { className: 'options', id: prefix + '-options' });
  const prev = el('button', { type: 'button' }, _('Previous'));
  const next = el('button', { type: 'button' }, _('Next'));
  const where = el('span', { className: 'muted' });
  let page = 1;
  let timer = null;
  const load = async () => {
    const q = search.value.trim();
    const query = `page=${page}&page_size=${PAGE_SIZE}` + (q ? `&q=${encodeURIComponent(q)}` : '');
    try {
      const result = await api.get(`${path}?${query}`);
      clear(items);
      if (!result.items.length) items.append(el('li', { className: 'muted' }, _('Nothing found')));
      for (const item of result.items) items.append(row(item));
      const pages = Math.max(1, Math.ceil(result.total / PAGE_SIZE));
      where.textContent = _('Page {page} of {pages}', { page, pages });
      prev.disabled = page <= 1;
      next.disabled = page >= pages;
    } catch (e) {
      notify(e.message, 'error');
    }
  };
  search.addEventListener('input', () => { clearTimeout(timer); timer = setTimeout(() => { page = 1; load(); }, 250); });
  prev.addEventListener('click', () => { page -= 1; load(); });
  next.addEventListener('click', () => { page += 1; load(); });
  load();
  return el('div', { className: 'option-list' }, search, items, el('div', { className: 'row' }, prev, where, next));
}

// The chosen values of one source type, drawn as removable chips.
class Chosen {
  constructor(id, values, label) {
    this.values = values;
    this.label = label;
    this.node = el('ul', { className: 'chips', id });
    this.draw();
  }
  has(value) { return this.values.some(v => v.value === value); }
  add(value, text) { if (!this.has(value)) { this.values.push({ value, text }); this.draw(); } }
  remove(value) { this.values = this.values.filter(v => v.value !== value); this.draw(); }
  list() { return this.values.map(v => v.value); }
  draw() {
    clear(this.node);
    if (!this.values.length) this.node.append(el('li', { className: 'muted' }, _('No restriction')));
    for (const v of this.values) {
      const remove = el('button', { type: 'button', title: _('Remove'), 'aria-label': _('Remove') }, '×');
      remove.addEventListener('click', () => this.remove(v.value));
      this.node.append(el('li', { className: 'chip' }, v.text, remove));
    }
  }
}

function scopePicker(eid, scope) {
  const modules = new Chosen('scope-modules', (scope.modules || []).map(m => ({ value: m.id, text: m.label || m.id })));
  const documents = new Chosen('scope-documents', (scope.document_urls || []).map(u => ({ value: u, text: u })));
  const connectors = new Chosen('scope-connectors', (scope.db_connectors || []).map(c => {
    const id = c.eid ?? c.id;
    const alias = c.database_alias ?? c.label;
    return { value: id, text: alias || _('Connector {eid}', { eid: id }) };
  }));
  const models = el('div', { className: 'models', id: 'scope-models' });

  const moduleRow = item => {
    const add = el('button', { type: 'button', className: 'add-module' }, _('Add'));
    add.addEventListener('click', () => modules.add(item.id, item.label || item.id));
    const drill = el('button', { type: 'button', className: 'module-models' }, _('Models'));
    drill.addEventListener('click', () => showModels(models, item));
    return el('li', { 'data-id': item.id }, el('span', {}, item.label || item.id), el('code', {}, item.id), add, drill);
  };
  const documentRow = item => {
    const url = typeof item === 'string' ? item : item.url;
    const add = el('button', { type: 'button' }, _('Add'));
    add.addEventListener('click', () => documents.add(url, url));
    return el('li', {}, el('span', {}, url), add);
  };

  const connectorRow = item => {
    const text = item.database_alias || _('Connector {eid}', { eid: item.eid });
    const add = el('button', { type: 'button', className: 'add-connector' }, _('Add'));
    add.addEventListener('click', () => connectors.add(item.eid, text));
    return el('li', { 'data-eid': String(item.eid) }, el('span', {}, text),
      el('code', {}, item.database_server_type || ''), add);
  };

  const save = el('button', { type: 'button', id: 'scope-save' }, _('Save scope'));
  save.addEventListener('click', async () => {
    try {
      const result = await api.patch(`/nlchat/${eid}/scope`, {
        modules: modules.list(), db_connector_eids: connectors.list(), document_urls: documents.list(),
      });
      notify(_('Scope saved; {count} stored answers cleared', { count: result.cleared_answer_count }));
    } catch (e) {
      notify(e.message, 'error');
    }
  });

  // What each list restricts, as answering applies it: the application's own
  // database always answers, within the modules chosen; the connectors are
  // the other databases it may answer from.
  const hint = (id, text) => el('p', { className: 'muted scope-hint', id }, text);
  return el('section', { className: 'scope', id: 'scope' },
    el('h2', {}, _('Scope')),
    el('p', { className: 'muted' }, _('Each list restricts one kind of source; an empty list means no restriction.')),
    el('h3', {}, _('Modules')),
    hint('scope-modules-hint', _("The application's own database answers only with the data of the modules chosen here.")),
    modules.node,
    optionList('/nlchat/scope-options/modules', moduleRow, 'modules'), models,
    el('h3', {}, _('Document sources')),
    hint('scope-documents-hint', _('Answers drawn from documents read only the sources chosen here.')),
    documents.node,
    optionList('/nlchat/scope-options/document-urls', documentRow, 'documents'),
    el('h3', {}, _('Database connectors')),
    hint('scope-connectors-hint', _("Besides the application's own database, the chat answers only from the connectors chosen here.")),
    connectors.node,
    optionList('/nlchat/scope-options/db-connectors', connectorRow, 'connectors'),
    save);
}

async function showModels(box, module) {
  clear(box);
  try {
    const { names } = await api.get(`/nlchat/scope-options/modules/${module.id.split('/').map(encodeURIComponent).join('/')}/models`);
    box.append(el('h4', {}, _('Models of {module}', { module: module.label || module.id })),
      names.length ? el('ul', {}, names.map(n => el('li', {}, n))) : el('p', { className: 'muted' }, _('No models')));
  } catch (e) {
    notify(e.message, 'error');
  }
}
