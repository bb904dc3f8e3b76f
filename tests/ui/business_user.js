// Drives the web application in headless chromium as a business user meets
// it, in English and then in Spanish: the page's security headers and no
// script the page did not write; a declined ask says which words it did not
// understand; a chart's toolbar sends nothing to another host and speaks the
// page's language; the card buttons work by keyboard and change the card
// visibly; a chart view type draws the chat's answers; how an ask was
// understood adds no empty card; the skip link, the live region and, at 1280
// and 390 px, an accessibility run (axe-core) with no serious or critical
// finding over the chat, sentence and settings pages, and no sideways scroll
// on a phone. Any console error, page error or failed check fails it. Prints
// {failures, notes}; exits 1 on failures.
//   node business_user.js <origin> <login> <password> <screenshot folder>
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [origin, login, password, shotsDir] = process.argv.slice(2);
const failures = [];
const notes = [];
function expect(condition, message) { if (!condition) failures.push(message); }

// The asks of each language: one the native road declines for a word it does
// not know, a chart, and a plain count.
const LANGUAGES = {
  en: {
    declined: 'how many invoices are overdue?', word: 'overdue',
    notUnderstood: 'Words not understood', knows: 'Your data knows these words for it',
    chart: 'show a line chart of the number of orders per month', count: 'how many customers are there?',
    png: 'Download plot as a PNG', skip: 'Skip to the ask box',
  },
  es: {
    declined: '¿cuántas facturas son morosas?', word: 'morosas',
    notUnderstood: 'Palabras no entendidas', knows: null,
    chart: 'muestra un gráfico de líneas del número de pedidos por mes', count: '¿cuántos clientes hay?',
    png: 'Descargar gráfica como PNG', skip: 'Saltar al cuadro de preguntas',
  },
};

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, `business_${name}.png`), fullPage: true });
}

async function idle(page) {
  await page.waitForFunction(() => { const s = document.getElementById('chat-status'); return s && s.textContent === ''; });
}

async function ask(page, text) {
  const before = await page.$$eval('.sentence-block', bs => bs.length);
  await page.waitForFunction(() => { const b = document.getElementById('ask-send'); return b && !b.disabled; });
  await page.type('#ask', text);
  await page.keyboard.press('Enter');
  await page.waitForFunction(n => document.querySelectorAll('.sentence-answer').length === n &&
                                  document.getElementById('chat-status').textContent === '', {}, before + 1);
  return '.sentence-block:last-of-type';
}

async function newChat(page, name) {
  await page.goto(origin + '/ui/#/chats');
  await page.waitForSelector('#new-chat');
  await page.type('#new-chat-name', name);
  await page.click('#new-chat button');
  await page.waitForSelector('#chat-page');
  await idle(page);
  return Number(page.url().match(/#\/chat\/(\d+)/)[1]);
}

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

// The card's buttons: shown when reached by keyboard; Enlarge makes the card
// larger and Fit brings a widened card back within the window.
async function checkCardButtons(page, block) {
  const container = `${block} .container`;
  await page.evaluate(c => document.querySelector(c + ' .pn-card-buttons button').focus(), container);
  await new Promise(r => setTimeout(r, 400));
  const shown = await page.$eval(`${container} .pn-card-buttons`, e => getComputedStyle(e).opacity);
  expect(Number(shown) === 1, `a card button focused by keyboard is shown (opacity ${shown})`);
  const box = () => page.$eval(container, e => { const r = e.getBoundingClientRect(); return [Math.round(r.width), Math.round(r.height)]; });
  const press = async action => {
    await page.$eval(`${container} button[data-pn-card-action="${action}"]`, b => b.click());
    await new Promise(r => setTimeout(r, 900));
  };
  const before = await box();
  await press('maximizeCardSize');
  const enlarged = await box();
  expect(enlarged[0] * enlarged[1] > before[0] * before[1] * 1.05, `Enlarge the card: ${before} -> ${enlarged}`);
  await press('increaseCardWidth');
  await press('increaseCardWidth');
  const widened = await box();
  await press('optimizeCardSizeInViewPort');
  const fitted = await box();
  const window = await page.evaluate(() => [document.documentElement.clientWidth, innerHeight]);
  expect(fitted[0] <= window[0] && fitted[0] < widened[0], `Fit the card to the window: ${widened} -> ${fitted} in ${window}`);
  expect(fitted[1] <= window[1], `the fitted card is within the window's height: ${fitted} in ${window}`);
  await press('flipCard');
  const flipped = await page.$eval(`${block} .card`, e => e.classList.contains('is-flipped'));
  expect(flipped, 'Turn the card over');
  await press('flipCard');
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
  for (const v of result || []) failures.push(`${name}: ${v}`);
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

async function round(page, lang) {
  const t = LANGUAGES[lang];
  const chatEid = await newChat(page, `Business ${lang}`);
  await checkForeignScriptsStayDead(page);
  await checkDecline(page, lang, await ask(page, t.declined));
  await checkChartToolbar(page, lang, await ask(page, t.chart));
  const counted = await ask(page, t.count);
  await checkCardButtons(page, counted);
  await checkSkipAndLive(page, lang);
  await shot(page, `${lang}_asked`);

  // How each ask was understood: on the back of its answer, no empty card beside it.
  await setChat(page, chatEid, { show_nl_chat_composition: true, nl_chat_view_type: 'pie' });
  await page.click('#chat-recompute');
  await page.waitForFunction(() => document.querySelectorAll('.sentence-answer').length === 3);
  await idle(page);
  const fronts = await page.$$eval('.sentence-answer .front', fs => fs.map(f => f.innerText));
  expect(!fronts.some(f => /\(9\)/.test(f)), `${lang}: an empty card beside an answer: ${JSON.stringify(fronts.map(f => f.slice(0, 80)))}`);
  // The chart view type: the count per month is drawn as a pie.
  await page.waitForFunction(() => Array.from(document.querySelectorAll('.js-plotly-plot'))
    .some(p => p._fullData && p._fullData.some(d => d.type === 'pie')), { timeout: 20000 })
    .catch(() => failures.push(`${lang}: the chat's view type "pie" drew no pie`));
  await setChat(page, chatEid, { show_nl_chat_composition: false, nl_chat_view_type: 'table' });

  for (const width of [1280, 390]) await accessibilityAt(page, width, chatEid, lang);
  await page.setViewport({ width: 1280, height: 900 });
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
    if (m.type() === 'error' && !planting) failures.push('console error: ' + m.text());
    else if (/not found\.|container missing/.test(m.text())) failures.push('console noise: ' + m.text());
  });
  page.on('pageerror', e => failures.push('page error: ' + e.message));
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
    failures.push('check failed: ' + e.message);
    await shot(page, 'failure').catch(() => {});
  }
  for (const v of violations) failures.push('the policy blocked a script of the page: ' + v);
  console.log(JSON.stringify({ failures, notes }));
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
