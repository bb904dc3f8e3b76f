// Dates as a person reads them. The server stores times in UTC and sends
// them as "2025-03-04 10:20:30.123456" (no zone): shown in the browser's own
// time zone, in the page's language, to the minute.
export function readableDateTime(text, lang) {
  const m = /^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2}))?)?/.exec(String(text || ''));
  if (!m) return String(text || '');
  const [year, month, day, hour, minute, second] = m.slice(1).map(part => Number(part || 0));
  const moment = new Date(Date.UTC(year, month - 1, day, hour, minute, second));
  const options = m[4] === undefined ? { dateStyle: 'medium', timeZone: 'UTC' } : { dateStyle: 'medium', timeStyle: 'short' };
  return new Intl.DateTimeFormat(lang, options).format(moment);
}
