// The editable sentence fields of the answer pages (textareas carrying
// data-eid and data-attr): a changed value is saved at once; `saved(attr)`
// runs after a save (the chat page answers an edited ask again).
import * as api from './api.js';
import { notify } from './app.js';
import { _ } from './i18n.js';

export function saveFieldsOnChange(root, saved = () => {}) {
  root.addEventListener('change', async event => {
    const field = event.target;
    if (!field.matches || !field.matches('textarea.pn-editable-input[data-eid][data-attr]')) return;
    try {
      await api.patch(`/nlsentence/${field.dataset.eid}`, { [field.dataset.attr]: field.value });
      notify(_('Saved'));
      await saved(field.dataset.attr);
    } catch (e) {
      notify(e.message, 'error');
    }
  });
}
