// The editable sentence fields of the answer pages (textareas carrying
// data-eid and data-attr): a changed value is saved at once.
import * as api from './api.js';
import { notify } from './app.js';
import { _ } from './i18n.js';

export function saveFieldsOnChange(root) {
  root.addEventListener('change', async event => {
    const field = event.target;
    if (!field.matches || !field.matches('textarea.pn-editable-input[data-eid][data-attr]')) return;
    try {
      await api.patch(`/nlsentence/${field.dataset.eid}`, { [field.dataset.attr]: field.value });
      notify(_('Saved'));
    } catch (e) {
      notify(e.message, 'error');
    }
  });
}
