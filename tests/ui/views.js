// The answers' views as a person meets them in headless chromium, in English
// and in Spanish: a card ask shows its saved card's link (once saved, drawn
// again without saving it again), the knowledge graph on a card's back
// reads (no markup shown as text, no label over a node), a gallery of an
// ordinary ask shows no broken picture, the pictures of stored files load
// from the server that serves the page, the sentence page's Back returns to
// its chat, the chat list shows readable dates and the follow-up field its
// whole placeholder; cards with charts turned over and back, also while the
// chat is drawn again or left, raise no script error, and their charts fit
// their fronts when shown again. Any failed check, console error or page
// error fails it.
// Prints one JSON object {failures}; exits 1 on failures.
//   node views.js <origin> <login> <password> <screenshot folder> <gallery page> <reporting server address>
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [origin, login, password, shotsDir, galleryPage, reporting] = process.argv.slice(2);
const failures = [];
const notes = [];
function expect(condition, message) { if (!condition) failures.push(message); }

const TEXTS = {
  en: {
    card: 'create a card of the products',
    created: 'I have created your dashboard query card.',
    before: 'was created when this question was first asked',
    graph: 'list the orders of the customers of Madrid',
    gallery: 'list the customers of Madrid',
    back: 'Back',
    charts: ['show a bar chart of the number of products per category', 'show a pie chart of the number of orders per status'],
  },
  es: {
    card: 'crea una tarjeta de los productos',
    created: 'He creado tu tarjeta de consulta del panel.',
    before: 'se creó cuando se hizo esta pregunta por primera vez',
    graph: 'muestra los pedidos de los clientes de Madrid',
    gallery: 'muestra los clientes de Madrid',
    back: 'Volver',
    charts: ['muestra un gráfico de barras del número de productos por categoría',
             'muestra un gráfico circular del número de pedidos por estado'],
  },
};

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, `views_${name}.png`), fullPage: true });
}

async function settled(page) {
  await page.waitForFunction(() => { const s = document.getElementById('chat-status'); return s && s.textContent === ''; });
}

// Adds an ask to the open chat and waits until the page is drawn again.
async function ask(page, text) {
  const blocks = await page.$$eval('.sentence-block', b => b.length);
  await page.waitForFunction(() => { const b = document.getElementById('ask-send'); return b && !b.disabled; });
  await page.type('#ask', text);
  await page.keyboard.press('Enter');
  await page.waitForFunction(n => { const s = document.getElementById('chat-status');
    return s && s.textContent === '' && document.querySelectorAll('.sentence-block .sentence-answer').length === n; }, {}, blocks + 1);
}

async function newChat(page, name) {
  await page.goto(origin + '/ui/#/chats', { waitUntil: 'load' });
  await page.waitForSelector('#new-chat');
  await page.type('#new-chat-name', name);
  await page.click('#new-chat button');
  await page.waitForSelector('#chat-page');
  return Number(page.url().match(/#\/chat\/(\d+)/)[1]);
}

// The chat list names each chat with a date a person reads: no ISO text
// with seconds and microseconds.
async function checkChatListDates(page, lang) {
  await page.goto(origin + '/ui/#/chats', { waitUntil: 'load' });
  await page.waitForSelector('.chats li[data-eid] .chat-date');
  const dates = await page.$$eval('.chats li[data-eid] .chat-date', ds => ds.map(d => d.textContent));
  const year = String(new Date().getFullYear());
  for (const d of dates) {
    expect(d.includes(year) || d.includes(String(Number(year) - 1)), `${lang}: the chat date "${d}" names no year`);
    expect(!/\d{4}-\d{2}-\d{2}/.test(d) && !/\d{2}:\d{2}:\d{2}/.test(d), `${lang}: the chat date "${d}" is raw`);
  }
  await shot(page, `chats_${lang}`);
  return dates;
}

// The follow-up field beside the ask shows its whole placeholder.
async function checkFollowUpPlaceholder(page, lang) {
  const fields = await page.$$eval('#chat-page textarea.pn-editable-input[data-attr="nl_asks_sentence"]',
    ts => ts.map(t => ({ empty: t.value === '', scroll: t.scrollHeight, client: t.clientHeight, placeholder: t.placeholder })));
  // No language model answers follow-ups here: the field is left out, and
  // with it nothing to cut.
  if (!fields.length) notes.push(`${lang}: no follow-up field without a language model`);
  for (const f of fields)
    if (f.empty) expect(f.scroll <= f.client + 1, `${lang}: the follow-up field cuts "${f.placeholder}" (${f.scroll} > ${f.client})`);
}

async function checkCard(page, lang, chatEid) {
  const t = TEXTS[lang];
  await ask(page, t.card);
  const answer = () => page.$eval('.sentence-block:last-of-type .sentence-answer', a => ({
    text: a.innerText, links: Array.from(a.querySelectorAll('a')).map(l => l.href) }));
  const first = await answer();
  expect(first.text.includes(t.created), `${lang}: the card ask shows no saved card: ${first.text.slice(0, 300)}`);
  expect(first.links.some(l => l.startsWith(reporting + '/question/')), `${lang}: no link to the saved card: ${first.links}`);
  await checkFollowUpPlaceholder(page, lang);
  await shot(page, `card_${lang}`);
  // Drawn again (a reload), the card is not saved again and the page says so.
  await page.goto(`${origin}/ui/#/chat/${chatEid}`, { waitUntil: 'load' });
  await page.reload({ waitUntil: 'load' });
  await page.waitForSelector('.sentence-block .sentence-answer');
  await settled(page);
  const again = await answer();
  expect(again.text.includes(t.before), `${lang}: drawn again, the card ask says: ${again.text.slice(0, 300)}`);
}

// The knowledge graph on the back of the last card: its labels are text
// (no literal <br>), none lies over a node, and all of them lie inside the chart.
async function checkKnowledgeGraph(page, lang) {
  await ask(page, TEXTS[lang].graph);
  const flip = await page.$('.sentence-block:last-of-type button[data-pn-card-action="flipCard"]');
  if (!flip) return failures.push(`${lang}: the graph ask has no card to flip`);
  const card = await flip.evaluate(b => b.closest('[id^="cardContainer"]').id);
  await page.hover('#' + card);
  await flip.click();
  await page.waitForFunction(id => document.querySelector(`#${id} [id^="pn_cause_effect_"] .main-svg`), {}, card);
  await new Promise(r => setTimeout(r, 800));
  const problems = await page.evaluate(id => {
    const graph = document.querySelector(`#${id} [id^="pn_cause_effect_"]`);
    graph.scrollIntoView();
    const box = e => { const r = e.getBoundingClientRect(); return { l: r.left, t: r.top, r: r.right, b: r.bottom }; };
    const traces = graph.querySelectorAll('.scatterlayer .trace');
    const nodes = traces[traces.length - 1];
    const markers = Array.from(nodes.querySelectorAll('.point')).map(box);
    const labels = [
      ...Array.from(nodes.querySelectorAll('.textpoint text')).map(e => ({ text: e.textContent, ...box(e) })),
      ...Array.from(graph.querySelectorAll('.annotation')).map(a => ({ text: a.textContent, ...box(a.querySelector('.annotation-text')) })),
    ];
    const chart = box(graph.querySelector('.main-svg'));
    const over = (a, b) => a.l < b.r - 1 && b.l < a.r - 1 && a.t < b.b - 1 && b.t < a.b - 1;
    const found = [];
    if (markers.length < 2) found.push(`only ${markers.length} nodes drawn`);
    for (const label of labels) {
      if (/<br\s*\/?>/i.test(label.text)) found.push(`markup shown as text: "${label.text}"`);
      if (markers.some(m => over(label, m))) found.push(`"${label.text}" lies over a node`);
      if (label.l < chart.l || label.r > chart.r || label.t < chart.t || label.b > chart.b) found.push(`"${label.text}" is cut by the chart's edge`);
    }
    return found;
  }, card);
  for (const p of problems) failures.push(`${lang}: knowledge graph: ${p}`);
  const graph = await page.$(`#${card} [id^="pn_cause_effect_"]`);
  if (graph) await graph.screenshot({ path: path.join(shotsDir, `views_graph_${lang}.png`) });
}

// Turns the card of `flipButton` over (front to back, or back again).
async function flipCardOf(page, flipButton) {
  const card = await flipButton.evaluate(b => b.closest('[id^="cardContainer"]').id);
  await page.hover('#' + card);
  await flipButton.click();
}

// The front charts of the chat, each as its drawn width against its card
// front's ({plot, front}; plot null when none is drawn).
async function frontChartWidths(page) {
  return page.$$eval('#chat-page .card', cards => cards
    .filter(c => c.querySelector('.front .plotly-graph-div'))
    .map(c => {
      const plot = c.querySelector('.front .js-plotly-plot .main-svg');
      return { plot: plot ? plot.getBoundingClientRect().width : null, front: c.querySelector('.front').getBoundingClientRect().width };
    }));
}

// Cards with charts turned over and back in quick turns, then turned and
// the chat drawn again (its Recompute) or left before the card has settled:
// the charts taken off the page or turned away are not resized (which the
// chart library refuses with a page error), and once turned back each chart
// fits its card's front.
async function checkFlippingChartCards(page, lang) {
  const chatEid = await newChat(page, `Flips ${lang}`);
  for (const chart of TEXTS[lang].charts) await ask(page, chart);
  const settle = () => new Promise(r => setTimeout(r, 900));
  const flips = async () => page.$$('#chat-page button[data-pn-card-action="flipCard"]');
  const drawn = await frontChartWidths(page);
  expect(drawn.length === TEXTS[lang].charts.length && drawn.every(c => c.plot > 0),
         `${lang}: the chart asks draw their charts: ${JSON.stringify(drawn)}`);
  for (let round = 0; round < 2; ++round)
    for (const flip of await flips()) {
      await flipCardOf(page, flip);
      await new Promise(r => setTimeout(r, 60 * round));
      await flipCardOf(page, flip);
    }
  await settle();
  // Turned, and the chat drawn again while the turn settles.
  for (const flip of await flips()) await flipCardOf(page, flip);
  await page.click('#chat-recompute');
  await page.waitForFunction(n => { const s = document.getElementById('chat-status');
    return s && s.textContent === '' && document.querySelectorAll('.sentence-block .sentence-answer').length === n; }, {}, TEXTS[lang].charts.length);
  await settle();
  // Turned, and the chat left while the turn settles.
  for (const flip of await flips()) await flipCardOf(page, flip);
  await page.goto(origin + '/ui/#/chats', { waitUntil: 'load' });
  await page.waitForSelector('#new-chat');
  await settle();
  // Back in the chat: each card turned over and back shows its chart fitted to its front.
  await page.goto(`${origin}/ui/#/chat/${chatEid}`, { waitUntil: 'load' });
  await page.waitForSelector('.sentence-block .sentence-answer');
  await settled(page);
  for (const flip of await flips()) {
    await flipCardOf(page, flip);
    await settle();
    await flipCardOf(page, flip);
  }
  await settle();
  const fitted = await frontChartWidths(page);
  expect(fitted.length === TEXTS[lang].charts.length &&
         fitted.every(c => c.plot > 0.9 * c.front && c.plot <= c.front + 1),
         `${lang}: turned back, a chart does not fit its card's front: ${JSON.stringify(fitted)}`);
  await shot(page, `flipped_charts_${lang}`);
}

// The sentence page opened from a chat leads Back to that chat.
async function checkSentenceBack(page, lang, chatEid) {
  await page.click('.sentence-block:last-of-type .sentence-tools a');
  await page.waitForSelector('#sentence-page');
  await page.waitForFunction(() => !document.getElementById('sentence-status'));
  const back = await page.$eval('#sentence-back', b => b.textContent);
  expect(back === TEXTS[lang].back, `${lang}: the Back button reads "${back}"`);
  await page.click('#sentence-back');
  await page.waitForSelector('#chat-page');
  expect(page.url().endsWith(`#/chat/${chatEid}`), `${lang}: Back led to ${page.url()}, not the chat ${chatEid}`);
  await settled(page);
}

// An ordinary ask shown as a gallery, then as images: no broken picture (a
// record's id is no file id).
async function checkGalleryOfAnOrdinaryAsk(page, lang, chatEid) {
  for (const view of ['gallery', 'image']) {
    await page.goto(`${origin}/ui/#/chat/${chatEid}/settings`, { waitUntil: 'load' });
    await page.waitForSelector('#settings-form');
    await page.select('#setting-nl_chat_view_type', view);
    await page.evaluate(() => { document.getElementById('message').textContent = ''; });
    await page.click('#settings-save');
    await page.waitForFunction(() => document.getElementById('message').textContent !== '');
    await page.click('#back-to-chat');
    await page.waitForSelector('#ask');
    await settled(page);
    await ask(page, TEXTS[lang].gallery);
    await page.waitForFunction(() => Array.from(document.images).every(i => i.complete));
    const pictures = await page.$$eval('.sentence-block:last-of-type .sentence-answer img',
      imgs => imgs.map(i => ({ src: i.getAttribute('src'), loaded: i.naturalWidth > 0 })));
    const broken = pictures.filter(p => !p.loaded);
    expect(broken.length === 0, `${lang}: the ${view} of an ordinary ask shows broken pictures: ${broken.map(p => p.src).slice(0, 3)}`);
    const text = await page.$eval('.sentence-block:last-of-type .sentence-answer', a => a.innerText);
    // The image view says it found none; the gallery pages through no card.
    const none = view === 'image' ? text.includes('No images found for this ask.') : /\(0 /.test(text);
    expect(pictures.length > 0 || none, `${lang}: the ${view} says nothing of its pictures: ${text.slice(0, 200)}`);
    await shot(page, `${view}_${lang}`);
  }
}

// The pictures of the demo's stored files, rendered without a base address:
// the server that serves the page serves them, whatever its port.
async function checkStoredPicturesLoadFromThisServer(browser) {
  // A page of its own: the application's page stays as it is.
  const page = await browser.newPage();
  await page.setViewport({ width: 1200, height: 900 });
  await page.goto(origin + '/login', { waitUntil: 'load' });
  await page.setContent(fs.readFileSync(galleryPage, 'utf8'), { waitUntil: 'load' });
  await page.waitForFunction(() => Array.from(document.images).every(i => i.complete));
  const pictures = await page.$$eval('img', imgs => imgs.map(i => ({ src: i.src, loaded: i.naturalWidth > 0 })));
  expect(pictures.length > 0, 'the stored files give no pictures');
  for (const p of pictures) {
    expect(p.src.startsWith(origin + '/'), `a stored picture is asked of another server: ${p.src}`);
    expect(p.loaded, `a stored picture did not load: ${p.src}`);
  }
  await shot(page, 'stored_pictures');
  await page.close();
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    headless: true,
  });
  const page = await browser.newPage();
  page.setDefaultTimeout(90000);
  await page.setViewport({ width: 1200, height: 900 });
  page.on('console', m => { if (m.type() === 'error') failures.push('console error: ' + m.text()); });
  page.on('pageerror', e => failures.push('page error: ' + e.message));
  page.on('dialog', d => d.accept());
  try {
    await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
    await page.type('#pn-signin input[name=login]', login);
    await page.type('#pn-signin input[name=password]', password);
    await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
    await page.waitForSelector('#new-chat');
    await checkStoredPicturesLoadFromThisServer(browser);
    for (const lang of ['en', 'es']) {
      if (lang === 'es') {
        await page.goto(origin + '/ui/#/chats', { waitUntil: 'load' });
        await page.waitForSelector('#lang');
        await page.select('#lang', 'es');
        await page.waitForFunction(() => document.documentElement.lang === 'es');
      }
      const chatEid = await newChat(page, `Views ${lang}`);
      await checkCard(page, lang, chatEid);
      await checkKnowledgeGraph(page, lang);
      await checkSentenceBack(page, lang, chatEid);
      // Its own chat: a change of the view type answers the chat's asks anew.
      await checkGalleryOfAnOrdinaryAsk(page, lang, await newChat(page, `Pictures ${lang}`));
      await checkFlippingChartCards(page, lang);
      const dates = await checkChatListDates(page, lang);
      expect(dates.length > 0, `${lang}: the chat list shows no chat`);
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
