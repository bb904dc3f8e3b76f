// Drives the web application in headless chromium as a business user meets
// it, in English and then in Spanish. Each failure names the point it is
// about:
//   [pages]  the pages' security headers; no script the page did not write
//   [1] a declined ask says which words it did not understand
//   [2] a chart's toolbar sends nothing to another host, speaks the page's language
//   [3] a line chart is drawn; a chart view type draws the chat's answers; how
//       an ask was understood adds no empty card; the card buttons change the
//       card visibly
//   [7] numbers in the page's locale, humanized headers and series names, the
//       knowledge graph by labels, the apply note, module names, the chat's language
//   [8] card buttons by keyboard, the skip link, the live region and, at 1280
//       and 390 px, an accessibility run (axe-core) with no serious or critical
//       finding over the chat, sentence and settings pages, no sideways scroll
//   [9] no follow-up field without a model, a name column shown once after
//       "order them by name", example asks in an empty chat that are answered,
//       the token badge labelled an estimate, no console noise
// Any console error, page error or failed check fails it. Prints {failures,
// notes}; exits 1 on failures.
//   node business_user.js <origin> <login> <password> <screenshot folder>
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const steps = require('./chat_steps');
const { idle, ask } = steps;

const [origin, login, password, shotsDir] = process.argv.slice(2);
const failures = [];
const notes = [];
let point = 'pages';  // the point of the list above the checks are about
function expect(condition, message) { if (!condition) failures.push(`[${point}] ${message}`); }
// Runs the checks of one point; one that cannot go on fails that point and
// the others still run.
async function checking(which, checks) {
  point = which;
  try {
    await checks();
  } catch (e) {
    failures.push(`[${which}] check failed: ${e.message}`);
  }
}

// The asks of each language: one the native road declines for a word it does
// not know, a chart, and a plain count.
const LANGUAGES = {
  en: {
    declined: 'how many invoices are due?', word: 'due',
    notUnderstood: 'Words not understood', knows: 'Your data knows these words for it',
    chart: 'show a line chart of the number of orders per month', count: 'how many customers are there?',
    bar: 'show a bar chart of the number of products per category',
    png: 'Download plot as a PNG', skip: 'Skip to the ask box',
    sum: 'what is the total amount of all orders?', sumHeader: 'Total amount (sum)', money: /^\d{1,3}(,\d{3})*\.\d{2}$/,
    list: 'show the customers', order: 'order them by name',
    applyNote: /no previous sentence to apply an ordering to/, estimate: /^Estimated token savings/,
    english: /^(Count|Exception Alert|Mechanism|Nlp)$/, examples: 'Questions you can ask',
  },
  es: {
    declined: '¿cuántas facturas son morosas?', word: 'morosas',
    notUnderstood: 'Palabras no entendidas', knows: null,
    chart: 'muestra un gráfico de líneas del número de pedidos por mes', count: '¿cuántos clientes hay?',
    bar: 'muestra un gráfico de barras del número de productos por categoría',
    png: 'Descargar gráfica como PNG', skip: 'Saltar al cuadro de preguntas',
    sum: '¿cuál es el importe total de los pedidos?', sumHeader: 'Importe total (suma)', money: /^\d{1,3}(\.\d{3})*,\d{2}$/,
    list: 'muestra los clientes', order: 'ordénalos por nombre',
    applyNote: /No hay una frase anterior a la que aplicar una ordenación/, estimate: /^Ahorro estimado de tokens/,
    english: /^(Count|Exception Alert|Mechanism|Nlp)$|NLSentence|apply_order/, examples: 'Preguntas que puedes hacer',
  },
};

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, `business_${name}.png`), fullPage: true });
}

const newChat = (page, name) => steps.newChat(page, origin, name);

// The headers of the application's page and of the sign-in page.
async function checkHeaders(page) {
  for (const where of ['/ui/', '/login']) {
    const response = await page.goto(origin + where, { waitUntil: 'load' });
    const headers = response.headers();
    const policy = headers['content-security-policy'] || '';
    const scripts = (policy.match(/script-src ([^;]*)/) || [, ''])[1];
    expect(policy !== '', `${where}: no Content-Security-Policy`);
    expect(!/unsafe-inline|unsafe-eval/.test(scripts) && /'nonce-[^']+'/.test(scripts), `${where}: script-src is "${scripts}"`);
    expect(/frame-ancestors 'none'/.test(policy), `${where}: frame-ancestors in "${policy}"`);
    expect(headers['x-content-type-options'] === 'nosniff', `${where}: X-Content-Type-Options is ${headers['x-content-type-options']}`);
  }
  const library = await page.evaluate(async () => (await fetch('/ext/zembrota/plotly.min.js')).headers.get('x-content-type-options'));
  expect(library === 'nosniff', `the chart library is served without nosniff (${library})`);
}

// An inline event handler in the page, and a script inserted without the
// page's nonce, both stay dead under the page's policy.
let planting = false;  // the console's complaints about the planted scripts are expected
async function checkForeignScriptsStayDead(page) {
  planting = true;
  const ran = await page.evaluate(async () => {
    window.__handler = 0; window.__inserted = 0;
    const box = document.body.appendChild(document.createElement('div'));
    box.innerHTML = '<img src="/none.png" onerror="window.__handler = 1">';
    const s = document.createElement('script');
    s.textContent = 'window.__inserted = 1';
    document.body.appendChild(s);
    await new Promise(r => setTimeout(r, 300));
    box.remove(); s.remove();
    return { handler: window.__handler, inserted: window.__inserted, refused: (window.__violations || []).length };
  });
  await new Promise(r => setTimeout(r, 300));
  // The two refusals are the planted scripts'; any later one is the page's.
  await page.evaluate(() => { window.__violations = []; });
  planting = false;
  expect(ran.refused >= 2, `the policy reported ${ran.refused} refusals of the planted scripts`);
  expect(ran.handler === 0 && ran.inserted === 0, `a script the page did not write ran: ${JSON.stringify(ran)}`);
}

async function checkDecline(page, lang, block) {
  const t = LANGUAGES[lang];
  const front = await page.$eval(`${block} .sentence-answer .front`, e => e.innerText);
  expect(front.includes(t.notUnderstood) && front.includes(t.word), `${lang}: the declined ask names "${t.word}": ${front.slice(0, 300)}`);
  if (t.knows) expect(front.includes(t.knows), `${lang}: the declined ask says what the data knows: ${front.slice(0, 300)}`);
  expect(!/No tools are configured/.test(front) || lang === 'en', `${lang}: English in the decline: ${front.slice(0, 300)}`);
}

// Every control of the chart's toolbar stays on this origin; the PNG
// download is there, in the page's language; nothing offers sharing.
async function checkChartToolbar(page, lang, block) {
  await page.waitForFunction(b => document.querySelector(b + ' .js-plotly-plot .main-svg'), {}, block);
  const chart = await page.$(`${block} .js-plotly-plot`);
  await chart.hover();
  const bar = await page.evaluate(b => {
    const plot = document.querySelector(b + ' .js-plotly-plot');
    const controls = Array.from(plot.querySelectorAll('.modebar a, .modebar-btn, .modebar [data-title]'));
    return {
      titles: controls.map(c => c.getAttribute('data-title') || c.getAttribute('title') || '').filter(Boolean),
      links: Array.from(plot.querySelectorAll('a[href]')).map(a => new URL(a.getAttribute('href'), location.href).origin),
    };
  }, block);
  expect(bar.titles.includes(LANGUAGES[lang].png), `${lang}: the PNG download among ${JSON.stringify(bar.titles)}`);
  expect(!bar.titles.some(t => /share|cloud|compartir|nube|chart studio/i.test(t)), `${lang}: a sharing control: ${JSON.stringify(bar.titles)}`);
  expect(bar.links.every(o => o === origin), `${lang}: a toolbar control targets another origin: ${JSON.stringify(bar.links)}`);
  if (lang === 'es') expect(!bar.titles.some(t => /^(Zoom in|Zoom out|Autoscale|Reset axes|Pan)$/.test(t)), `es: English chart controls: ${JSON.stringify(bar.titles)}`);
}

// [8] A card's buttons are shown when reached by keyboard.
async function checkCardButtonsByKeyboard(page, block) {
  const container = `${block} .container`;
  await page.evaluate(c => document.querySelector(c + ' .pn-card-buttons button').focus(), container);
  await new Promise(r => setTimeout(r, 400));
  const shown = await page.$eval(`${container} .pn-card-buttons`, e => getComputedStyle(e).opacity);
  expect(Number(shown) === 1, `a card button focused by keyboard is shown (opacity ${shown})`);
}

// [3] Each card button does what its title says, measured on the page:
// Enlarge makes the card larger, Fit brings a widened card back within the
// window, Turn over turns it. The buttons are found by their titles.
const BUTTONS = {
  en: { enlarge: 'Enlarge the card', wider: 'Wider card', fit: 'Fit the card to the window', turn: 'Turn the card over' },
  es: { enlarge: 'Ampliar la tarjeta', wider: 'Tarjeta más ancha', fit: 'Ajustar la tarjeta a la ventana',
        turn: 'Dar la vuelta a la tarjeta' },
};
async function checkCardButtons(page, lang, block) {
  const container = `${block} .container`;
  const b = BUTTONS[lang];
  const box = () => page.$eval(container, e => { const r = e.getBoundingClientRect(); return [Math.round(r.width), Math.round(r.height)]; });
  const press = async title => {
    await page.$eval(`${container} .pn-card-buttons button[aria-label="${title}"]`, x => x.click());
    await new Promise(r => setTimeout(r, 900));
  };
  const before = await box();
  await press(b.enlarge);
  const enlarged = await box();
  expect(enlarged[0] * enlarged[1] > before[0] * before[1] * 1.05, `${lang}: Enlarge the card: ${before} -> ${enlarged}`);
  await press(b.wider);
  await press(b.wider);
  const widened = await box();
  await press(b.fit);
  const fitted = await box();
  const window = await page.evaluate(() => [document.documentElement.clientWidth, innerHeight]);
  expect(fitted[0] <= window[0] && fitted[0] < widened[0], `${lang}: Fit the card to the window: ${widened} -> ${fitted} in ${window}`);
  expect(fitted[1] <= window[1], `${lang}: the fitted card is within the window's height: ${fitted} in ${window}`);
  await press(b.turn);
  const flipped = await page.$eval(`${block} .card`, e => e.classList.contains('is-flipped'));
  expect(flipped, `${lang}: Turn the card over`);
  await press(b.turn);
}

async function checkSkipAndLive(page, lang) {
  const skip = await page.$eval('#skip-link', a => a.textContent);
  expect(skip === LANGUAGES[lang].skip, `${lang}: the skip link reads "${skip}"`);
  await page.focus('#skip-link');
  await page.keyboard.press('Enter');
  const focused = await page.evaluate(() => document.activeElement && document.activeElement.id);
  expect(focused === 'ask', `${lang}: the skip link leads to the ask box (${focused})`);
  const live = await page.$eval('#chat-announcer', e => [e.getAttribute('aria-live'), e.textContent]);
  expect(live[0] === 'polite' && live[1].length > 0, `${lang}: the new answer is announced: ${JSON.stringify(live)}`);
}

// axe-core runs through the browser's debugging protocol, which the page's
// policy does not govern (the page itself may insert no such script).
const AXE = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
async function axeRun(page, name) {
  await page.evaluate(AXE).catch(() => null);
  const result = await page.evaluate(async () => {
    if (!window.axe) return null;
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.filter(v => v.impact === 'serious' || v.impact === 'critical')
      .map(v => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map(n => n.target.join(' ')).join(' | ')}`);
  });
  expect(result !== null, `${name}: axe-core could not be loaded`);
  for (const v of result || []) failures.push(`[8] ${name}: ${v}`);
}

// The chat, a sentence's page and the settings at one window width.
async function accessibilityAt(page, width, chatEid, lang) {
  await page.setViewport({ width, height: 900 });
  await page.goto(`${origin}/ui/#/chat/${chatEid}`);
  await page.waitForSelector('#chat-page .sentence-answer');
  await idle(page);
  await new Promise(r => setTimeout(r, 1200));
  const wide = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth,
    document.getElementById('sign-out').getBoundingClientRect().right]);
  expect(wide[0] <= wide[1] + 1, `${lang} ${width}px: the chat is ${wide[0]} px wide in a ${wide[1]} px window`);
  expect(wide[2] <= wide[1] + 1, `${lang} ${width}px: Sign out ends at ${wide[2]} px`);
  await axeRun(page, `${lang} chat at ${width}px`);
  await shot(page, `${lang}_chat_${width}`);
  const sentence = await page.$eval('.sentence-block .sentence-tools a', a => a.getAttribute('href'));
  await page.goto(`${origin}/ui/${sentence}`);
  await page.waitForSelector('#sentence-page');
  await page.waitForFunction(() => !document.getElementById('sentence-status'));
  await axeRun(page, `${lang} sentence page at ${width}px`);
  await page.goto(`${origin}/ui/#/chat/${chatEid}/settings`);
  await page.waitForSelector('#settings-form');
  await page.waitForSelector('#modules-options li');
  await axeRun(page, `${lang} settings at ${width}px`);
  const settingsWidth = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  expect(settingsWidth <= 1, `${lang} ${width}px: the settings scroll sideways by ${settingsWidth} px`);
}

async function setChat(page, chatEid, settings) {
  const status = await page.evaluate(async (eid, body) => (await fetch(`/api/nlchat/${eid}/sync_nlsentence_settings`, {
    method: 'PATCH', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(body) })).status, chatEid, settings);
  expect(status === 200, `the chat's settings were not saved (${status})`);
}

// [7] The sum's figure in the page's locale under a humanized header.
async function checkSum(page, lang, block) {
  const t = LANGUAGES[lang];
  const seen = await page.$eval(`${block} .sentence-answer .front`, f => ({
    headers: Array.from(f.querySelectorAll('th')).map(h => h.innerText.trim()),
    figure: (f.querySelector('.pn-numeric-text') || { textContent: '' }).textContent.trim(),
  }));
  expect(seen.headers.some(h => h.startsWith(t.sumHeader)), `${lang}: the sum's header among ${JSON.stringify(seen.headers)}`);
  expect(t.money.test(seen.figure), `${lang}: the sum is written "${seen.figure}"`);
}

// [7] What the charts and the knowledge graphs of the page name in words.
async function checkChartWords(page, lang) {
  // A knowledge graph is drawn when its card's back is first shown: each card
  // is turned over and back.
  const turnCards = () => page.evaluate(() => document.querySelectorAll('button[data-pn-card-action="flipCard"]').forEach(b => b.click()));
  await turnCards();
  await page.waitForFunction(() => Array.from(document.querySelectorAll('[id^="pn_cause_effect_"]')).every(g => g._fullData));
  await turnCards();
  const words = await page.evaluate(() => Array.from(document.querySelectorAll('.js-plotly-plot')).map(p => {
    const title = (p.layout && p.layout.title && p.layout.title.text) || '';
    return {
      graph: /Knowledge Graph|Grafo de conocimiento/.test(title),
      series: (p._fullData || []).map(d => d.name || '').filter(Boolean),
      texts: (p.data || []).flatMap(d => Array.isArray(d.text) ? d.text : []).concat(((p.layout || {}).annotations || []).map(a => a.text)),
    };
  }));
  const graphs = words.filter(w => w.graph);
  expect(graphs.length > 0, `${lang}: no knowledge graph on the cards' backs`);
  for (const g of graphs) {
    // Schema names in parentheses; on a Spanish page also the sentence's record by its class name.
    const technical = g.texts.filter(x => /\([A-Za-z_][\w.]*\)/.test(x) || (lang === 'es' && /NLSentence/.test(x)));
    expect(technical.length === 0, `${lang}: the knowledge graph shows schema names: ${JSON.stringify(technical)}`);
  }
  const series = words.filter(w => !w.graph).flatMap(w => w.series);
  const raw = series.filter(n => /\S\((count|sum|avg|recuento|suma|media)\)$|_/.test(n) || (lang === 'es' && n === 'Count'));
  expect(series.length > 0 && raw.length === 0, `${lang}: the charts' series are named ${JSON.stringify(series)}`);
}

// [9] No column repeats, row for row, another column of the answer.
async function checkColumnsOnce(page, lang, block) {
  const columns = await page.$eval(`${block} .sentence-answer .front table`, table => {
    const rows = Array.from(table.querySelectorAll('tr')).filter(r => r.querySelector('td'))
      .map(r => Array.from(r.cells).map(c => c.textContent.trim()));
    const width = rows.length ? rows[0].length : 0;
    return Array.from({ length: width }, (_, c) => rows.map(r => r[c]).join('\n'));
  });
  const repeated = columns.some((c, i) => columns.indexOf(c) !== i);
  expect(columns.length > 0 && !repeated, `${lang}: after "${LANGUAGES[lang].order}" a column shows twice (${columns.length} columns)`);
}

// [9] An empty chat offers asks, and the one asked is answered.
async function checkExampleAsks(page, lang) {
  const t = LANGUAGES[lang];
  await newChat(page, `Examples ${lang}`);
  const shown = await page.waitForFunction(() => { const p = document.getElementById('suggestions'); return p && !p.hidden; },
    { timeout: 20000 }).then(() => true, () => false);
  expect(shown, `${lang}: an empty chat offers no example asks`);
  if (!shown) return;
  const offered = await page.$eval('#suggestions', p => ({ heading: p.querySelector('h2').textContent,
    asks: Array.from(p.querySelectorAll('button.suggestion')).map(b => b.textContent) }));
  expect(offered.heading === t.examples && offered.asks.length > 0, `${lang}: the examples offered: ${JSON.stringify(offered)}`);
  await page.click('#suggestions button.suggestion');
  await page.waitForFunction(() => document.querySelectorAll('.sentence-answer').length === 1 &&
                                   document.getElementById('chat-status').textContent === '');
  const front = await page.$eval('.sentence-answer .front', f => f.innerText);
  expect(!/Words not understood|Palabras no entendidas|No tools are configured|No hay herramientas/.test(front),
         `${lang}: the example "${offered.asks[0]}" was not answered: ${front.slice(0, 300)}`);
}

async function round(page, lang) {
  const t = LANGUAGES[lang];
  const chatEid = await newChat(page, `Business ${lang}`);
  await checking('pages', () => checkForeignScriptsStayDead(page));
  await checking('1', async () => checkDecline(page, lang, await ask(page, t.declined)));
  await checking('2', async () => checkChartToolbar(page, lang, await ask(page, t.bar)));
  await checking('3', async () => {
    const charted = await ask(page, t.chart);
    const line = await page.waitForFunction(b => Array.from(document.querySelectorAll(b + ' .js-plotly-plot'))
      .some(p => (p._fullData || []).some(d => d.type === 'scatter' && /lines/.test(d.mode || ''))), { timeout: 20000 }, charted)
      .then(() => true, () => false);
    expect(line, `${lang}: "${t.chart}" drew no line chart`);
  });
  const counted = await ask(page, t.count);
  await checking('8', () => checkCardButtonsByKeyboard(page, counted));
  await checking('3', () => checkCardButtons(page, lang, counted));
  await checking('7', async () => {
    await checkSum(page, lang, await ask(page, t.sum));
    const stored = await page.evaluate(async eid => (await (await fetch(`/api/pn_nlchat/${eid}`)).json()).nl_chat_language, chatEid);
    expect(stored === lang, `${lang}: a chat made on this page is stored as "${stored}"`);
  });
  await checking('9', async () => {
    const followUps = await page.$$eval('textarea[data-attr="nl_asks_sentence"]', fs => fs.length);
    expect(followUps === 0, `${lang}: ${followUps} follow-up fields without a language model`);
    const tokens = await page.$$eval('.pn-answer-indicator[title]', bs => bs.map(b => b.getAttribute('title')).filter(x => /token/i.test(x)));
    expect(tokens.length > 0 && tokens.every(x => t.estimate.test(x)), `${lang}: the token badges read ${JSON.stringify(tokens)}`);
  });
  await checking('8', () => checkSkipAndLive(page, lang));
  await shot(page, `${lang}_asked`);

  // How each ask was understood: on the back of its answer, no empty card
  // beside it; the chart view type draws the count per month as a pie.
  await checking('3', async () => {
    const answers = await page.$$eval('.sentence-answer', as => as.length);
    await setChat(page, chatEid, { show_nl_chat_composition: true, nl_chat_view_type: 'pie' });
    await page.click('#chat-recompute');
    await page.waitForFunction(n => document.querySelectorAll('.sentence-answer').length === n, {}, answers);
    await idle(page);
    const fronts = await page.$$eval('.sentence-answer .front', fs => fs.map(f => f.innerText));
    expect(!fronts.some(f => /\(9\)/.test(f)), `${lang}: an empty card beside an answer: ${JSON.stringify(fronts.map(f => f.slice(0, 80)))}`);
    const pie = await page.waitForFunction(() => Array.from(document.querySelectorAll('.js-plotly-plot'))
      .some(p => p._fullData && p._fullData.some(d => d.type === 'pie')), { timeout: 20000 }).then(() => true, () => false);
    expect(pie, `${lang}: the chat's view type "pie" drew no pie`);
  });
  await checking('7', () => checkChartWords(page, lang));
  await setChat(page, chatEid, { show_nl_chat_composition: false, nl_chat_view_type: 'table' });

  for (const width of [1280, 390]) await checking('8', () => accessibilityAt(page, width, chatEid, lang));
  await page.setViewport({ width: 1280, height: 900 });

  // The module names on the settings page, and the note of an option with
  // no sentence before it.
  await checking('7', async () => {
    await page.goto(`${origin}/ui/#/chat/${chatEid}/settings`);
    await page.waitForSelector('#modules-options li span');
    const modules = await page.$$eval('#modules-options li > span', ss => ss.map(x => x.textContent));
    expect(lang === 'en' || !modules.some(m => t.english.test(m)), `${lang}: the modules are named ${JSON.stringify(modules)}`);
    await newChat(page, `Apply ${lang}`);
    const note = await page.$eval(await ask(page, t.order) + ' .sentence-answer', a => a.textContent);
    expect(t.applyNote.test(note) && !/apply_order/.test(note), `${lang}: the note of an ordering with nothing before it: ${note.slice(0, 400)}`);
  });

  // A name column after "order them by name"; the asks of an empty chat.
  await checking('9', async () => {
    await newChat(page, `Names ${lang}`);
    await ask(page, t.list);
    await checkColumnsOnce(page, lang, await ask(page, t.order));
  });
  await checking('9', () => checkExampleAsks(page, lang));
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--lang=en-US'],
    headless: true,
  });
  const page = await browser.newPage();
  page.setDefaultTimeout(60000);
  await page.setViewport({ width: 1280, height: 900 });
  const violations = [];
  page.on('console', m => {
    if (m.type() === 'error' && !planting) failures.push(`[${point}] console error: ` + m.text());
    else if (/not found\.|container missing/.test(m.text())) failures.push('[9] console noise: ' + m.text());
  });
  page.on('pageerror', e => failures.push(`[${point}] page error: ` + e.message));
  page.on('dialog', d => d.accept());
  // The page's own scripts never meet the policy; the two planted above do.
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', e => {
      (window.__violations = window.__violations || []).push(`${e.violatedDirective} ${e.blockedURI} ${e.sample}`);
    });
  });
  try {
    // Before signing in the application's page is refused its data (401).
    planting = true;
    await checkHeaders(page);
    planting = false;
    await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
    await page.type('#pn-signin input[name=login]', login);
    await page.type('#pn-signin input[name=password]', password);
    await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
    await page.waitForSelector('#new-chat');
    for (const lang of ['en', 'es']) {
      if (lang === 'es') {
        await page.select('#lang', 'es');
        await page.waitForFunction(() => document.getElementById('sign-out').textContent === 'Cerrar sesión');
      }
      await round(page, lang);
      const seen = await page.evaluate(() => window.__violations || []);
      violations.push(...seen);
    }
  } catch (e) {
    failures.push(`[${point}] check failed: ` + e.message);
    await shot(page, 'failure').catch(() => {});
  }
  for (const v of violations) failures.push('[pages] the policy blocked a script of the page: ' + v);
  console.log(JSON.stringify({ failures, notes }));
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
