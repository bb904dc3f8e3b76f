// Drives the web application in Spanish in headless chromium, one round per
// call (the test changes the server's settings between rounds):
//   native-and-model    choose Español, make the chat "Ventas" and ask what the
//                       native road answers (a count, a count per customer, a
//                       chart), what it fails at, and what the model answers
//   agents              ask what the agents find nothing for
//   nothing-configured  ask what no method is configured for
//   walk                every page a person sees (the sign-in page after
//                       choosing Español, the chats, the chat with the backs
//                       of its cards, a sentence's page, the settings) shows no
//                       English text of the system's own
// Text the system shows as data (the demo company's rows, the schema's own
// names, SQL, the tools' identifiers) is left out of the check. Any console
// error, page error or failed check fails the round. Prints {failures,
// notes}; exits 1 on failures.
//   node spanish.js <origin> <login> <password> <screenshot folder> <round>
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

const [origin, login, password, shotsDir, round] = process.argv.slice(2);
const failures = [];
const notes = [];
function expect(condition, message) { if (!condition) failures.push(message); }

const CHAT = 'Ventas';
const ROUND_ASKS = {
  'native-and-model': ['¿cuántos clientes hay?', 'número de pedidos por cliente',
    'muestra un gráfico de barras del número de productos por categoría', 'importa los clientes',
    '¿qué es el margen bruto?'],
  'agents': ['¿cuál es el sentido de la vida?'],
  'nothing-configured': ['cuéntame un chiste'],
  'walk': [],
};

// Words of the system's English texts that are no Spanish words; the
// catalogue's English texts add theirs.
const ENGLISH = ['the', 'and', 'of', 'with', 'for', 'from', 'this', 'that', 'your', 'please', 'could', 'not', 'found',
  'nothing', 'show', 'hide', 'chart', 'detailed', 'results', 'result', 'key', 'value', 'deterministic', 'probabilistic',
  'answer', 'answers', 'answered', 'references', 'support', 'retries', 'sentence', 'question', 'follow', 'ask', 'asks',
  'natural', 'language', 'count', 'sum', 'avg', 'true', 'false', 'none', 'agents', 'agent', 'tools', 'configured',
  'request', 'failed', 'sign', 'delete', 'open', 'recompute', 'settings', 'new', 'save', 'saved', 'back', 'step',
  'input', 'output', 'success', 'node', 'reasoning', 'citations', 'suggested', 'confidence', 'savings', 'consumed',
  'card', 'wider', 'narrower', 'enlarge', 'shrink', 'turn', 'over', 'fit', 'window', 'keep', 'add', 'replace',
  'phrasing', 'native', 'syntax', 'suggestions', 'method', 'type', 'executed', 'query', 'rows', 'previous', 'next',
  'search', 'filter', 'clear', 'database', 'knowledge', 'graph', 'bar', 'pie', 'line', 'unfortunately', 'error',
  'disabled', 'execution', 'provided', 'workflow', 'general', 'purpose'];

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, `spanish_${round}_${name}.png`), fullPage: true });
}

async function idle(page) {
  await page.waitForFunction(() => { const s = document.getElementById('chat-status'); return s && s.textContent === ''; });
}

async function signIn(page) {
  await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
  await page.type('#pn-signin input[name=login]', login);
  await page.type('#pn-signin input[name=password]', password);
  await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
  await page.waitForSelector('#new-chat');
}

async function chooseSpanish(page) {
  await page.select('#lang', 'es');
  await page.waitForFunction(() => document.documentElement.lang === 'es' &&
                                   document.getElementById('sign-out').textContent === 'Cerrar sesión');
}

async function openChat(page) {
  await page.goto(origin + '/ui/#/chats');
  // The list is filled after the page is drawn: its first item (a chat, or
  // the note that there is none) says it is there.
  await page.waitForSelector('.chats li');
  const link = await page.evaluate(name => {
    const a = Array.from(document.querySelectorAll('.chats li a')).find(x => x.textContent === name);
    return a ? a.getAttribute('href') : null;
  }, CHAT);
  if (link) {
    await page.goto(origin + '/ui/' + link);
  } else {
    await page.type('#new-chat-name', CHAT);
    await page.click('#new-chat button');
  }
  await page.waitForSelector('#chat-page');
  await idle(page);
}

async function ask(page, text) {
  const before = await page.$$eval('.sentence-block', bs => bs.length);
  await page.waitForFunction(() => { const b = document.getElementById('ask-send'); return b && !b.disabled; });
  await page.type('#ask', text);
  await page.keyboard.press('Enter');
  await page.waitForFunction(n => document.querySelectorAll('.sentence-answer').length === n &&
                                  document.getElementById('chat-status').textContent === '', {}, before + 1);
}

// The English words a Spanish page may not show, and the words it may (the
// schema's own names).
async function vocabulary(page) {
  return page.evaluate(async fixed => {
    const words = text => (text.toLowerCase().match(/\p{L}+/gu) || []);
    const catalogue = await (await fetch('/ui/catalogue/es')).json();
    const spanish = new Set(Object.values(catalogue).flatMap(words));
    const english = new Set([...fixed, ...Object.keys(catalogue).flatMap(words)].filter(w => w.length > 2 && !spanish.has(w)));
    const allowed = new Set();
    for (const kind of ['entity_type', 'attribute']) {
      const listed = await (await fetch(`/api/ai-config/schema-names?kind=${kind}`)).json();
      for (const n of listed.names || [])
        for (const name of [n.entity_type, n.field])
          for (const w of words(String(name || '').replace(/([a-z])([A-Z])/g, '$1 $2'))) allowed.add(w);
    }
    for (const w of allowed) english.delete(w);
    return [...english];
  }, ENGLISH);
}

// Every text of the page that is the system's own, with where it stands:
// text nodes and the hints, titles and labels of elements.
async function systemTexts(page) {
  return page.evaluate(() => {
    // Data: the user's words, result rows and links, SQL, charts, the
    // language pickers' own names (languages go by their own names), the host's modules and sources offered
    // for the scope, and the agents' tools with what they exchanged.
    const data = 'textarea, script, style, code, pre, a.pn-entity-link, td[data-sort-value], .js-plotly-plot, ' +
                 '.plotly-graph-div, svg, #lang, #setting-nl_chat_language option, #user, li[data-id] > span, li[data-eid] > span, [data-tool-data]';
    for (const h5 of document.querySelectorAll('h5')) {
      if (!/^(Entrada|Salida) de la herramienta/.test(h5.textContent.trim())) continue;
      for (let n = h5.nextElementSibling; n; n = n.nextElementSibling) n.setAttribute('data-tool-data', '');
    }
    // A step's heading names its tool after "Paso N:".
    for (const h4 of document.querySelectorAll('h4'))
      if (/^Paso \d+/.test(h4.textContent.trim())) for (const e of h4.children) e.setAttribute('data-tool-data', '');
    const texts = [];
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node; (node = walker.nextNode());) {
      const parent = node.parentElement;
      // A chosen item of the scope is the item's own name.
      if (!parent || parent.closest(data) || parent.classList.contains('chip')) continue;
      const text = node.textContent.trim();
      if (text) texts.push({ text, where: parent.tagName.toLowerCase() + (parent.className ? '.' + parent.className : '') });
    }
    for (const el of document.querySelectorAll('[placeholder], [title], [aria-label]')) {
      if (el.closest(data.replace('textarea, ', ''))) continue;
      for (const attr of ['placeholder', 'title', 'aria-label'])
        if (el.getAttribute(attr)) texts.push({ text: el.getAttribute(attr), where: `${el.tagName.toLowerCase()}[${attr}]` });
    }
    return texts;
  });
}

// The texts that hold an English word (identifiers, paths and acronyms aside).
function englishIn(texts, english) {
  const words = new Set(english);
  const found = [];
  for (const { text, where } of texts) {
    const hits = [];
    for (const chunk of text.split(/\s+/)) {
      if (/[_\\]|^\/|:\/\/|\.db\b|@/.test(chunk)) continue;
      for (const word of chunk.match(/\p{L}+/gu) || []) {
        if (/\p{Lu}.*\p{Lu}/u.test(word)) continue;  // SQL, LLM, SVO, ...
        if (words.has(word.toLowerCase())) hits.push(word);
      }
    }
    if (hits.length) found.push(`${where}: "${text.slice(0, 160)}" (${hits.join(', ')})`);
  }
  return found;
}

// `shown`: texts the check must have read, so that it is known to reach
// the parts where English used to stand.
async function checkPage(page, name, english, shown = []) {
  const texts = await systemTexts(page);
  expect(texts.length > 3, `${name}: the page shows almost nothing (${texts.length} texts)`);
  for (const want of shown)
    expect(texts.some(t => t.text.includes(want)), `${name}: "${want}" was not among the texts read`);
  for (const hit of englishIn(texts, english)) failures.push(`${name} shows English: ${hit}`);
  await shot(page, name);
}

async function walk(page) {
  const english = await vocabulary(page);
  notes.push(`${english.length} English words looked for`);

  // The sign-in page, after signing out: in the language chosen.
  await Promise.all([page.waitForNavigation(), page.click('#sign-out')]);
  await page.waitForSelector('#pn-signin');
  expect(await page.evaluate(() => document.documentElement.lang) === 'es', 'the sign-in page is in Spanish');
  expect(await page.$eval('#pn-signin button', b => b.textContent) === 'Iniciar sesión', 'the sign-in button in Spanish');
  await checkPage(page, 'signin', english, ['Iniciar sesión', 'Usuario', 'Contraseña']);
  await page.type('#pn-signin input[name=login]', login);
  await page.type('#pn-signin input[name=password]', password);
  await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
  await page.waitForSelector('#new-chat');
  expect(await page.evaluate(() => document.documentElement.lang) === 'es', 'still in Spanish after signing in again');
  await checkPage(page, 'chats', english);

  await openChat(page);
  const answers = await page.$$eval('.sentence-answer', as => as.length);
  expect(answers === 7, `the chat holds its seven answers (${answers})`);
  const shown = await page.$eval('#chat-page', e => e.innerText);
  for (const text of ['Los agentes no han encontrado nada que responda a esta petición.',
                      'No hay herramientas configuradas para responder a este tipo de petición.',
                      'El margen bruto es la diferencia', 'Mostrar/ocultar gráfico: barras',
                      'Una formulación de tu pregunta en sintaxis nativa'])
    expect(shown.includes(text), `the chat shows "${text}"`);
  expect(await page.$('.sentence-answer .js-plotly-plot .main-svg') !== null, 'the chart is drawn');
  // The cards' backs are read as well: they stand in the page, turned away.
  await page.waitForSelector('#suggestions:not([hidden])').catch(() => notes.push('no suggestion panel'));
  await checkPage(page, 'chat', english, ['Pregunta en lenguaje natural…', 'Añade una pregunta de seguimiento',
    'Mostrar/ocultar resultados detallados', 'Clave', 'Valor', 'determinista', 'probabilístico',
    'Referencias de la respuesta', 'Soporte', 'Tarjeta más ancha', 'Cliente (recuento)', 'Dar la vuelta a la tarjeta']);

  await page.click('.sentence-block .sentence-tools a');
  await page.waitForSelector('#sentence-page');
  await page.waitForFunction(() => !document.getElementById('sentence-status'));
  const labels = await page.$$eval('#sentence-page .pn-editable-field label', ls => ls.map(l => l.textContent));
  expect(JSON.stringify(labels) === JSON.stringify(['Frase', 'Pregunta de seguimiento']), `the sentence page's labels: ${labels}`);
  await checkPage(page, 'sentence', english, ['Frase', 'Pregunta de seguimiento']);

  await page.goto(page.url().replace(/#\/sentence\/\d+$/, '#/chats'));
  await openChat(page);
  await page.click('#chat-settings');
  await page.waitForSelector('#settings-form');
  await page.waitForSelector('#modules-options li[data-id]');
  await checkPage(page, 'settings', english);
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--lang=en-US'],
    headless: true,
  });
  const page = await browser.newPage();
  page.setDefaultTimeout(90000);
  await page.setViewport({ width: 1200, height: 900 });
  page.on('console', m => { if (m.type() === 'error') failures.push('console error: ' + m.text()); });
  page.on('pageerror', e => failures.push('page error: ' + e.message));
  page.on('dialog', d => d.accept());
  try {
    await signIn(page);
    await chooseSpanish(page);
    if (round === 'walk') {
      await walk(page);
    } else {
      await openChat(page);
      for (const text of ROUND_ASKS[round]) await ask(page, text);
      await shot(page, 'asked');
    }
  } catch (e) {
    failures.push('check failed: ' + e.message);
    await shot(page, 'failure').catch(() => {});
  }
  console.log(JSON.stringify({ failures, notes }));
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
