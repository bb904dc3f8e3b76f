// Drives headless chromium over the pages the UI test wrote: each page is
// loaded into the origin of a running `zembrota serve`, its scripts are
// exercised as a person would, and a screenshot is kept. Prints one JSON
// object of failures per page; exits 1 when any page failed.
//   node pages.js <origin> <an HTML page of the origin> <pages folder> <screenshot folder>
'use strict';
const fs = require('fs');
const path = require('path');
const url = require('url');
const puppeteer = require('puppeteer-core');

const [origin, originPage, pagesDir, shotsDir] = process.argv.slice(2);
const checks = {};

function expect(failures, condition, message) { if (!condition) failures.push(message); }

checks.table = async (page, failures, meta) => {
  const root = '#' + meta.widget;
  await page.select(root + ' .pn-page-size', '100');
  const shown = await page.$$eval(root + ' tbody tr', rows => rows.length);
  expect(failures, shown === Math.min(100, meta.rows), `rows shown ${shown}, expected ${Math.min(100, meta.rows)}`);
  if (meta.rows > 100) {
    await page.click(root + ' .pn-next');
    const second = await page.$$eval(root + ' tbody tr', rows => rows.length);
    expect(failures, second === meta.rows - 100, `second page ${second}`);
    await page.click(root + ' .pn-prev');
  }
  const firstCell = () => page.$eval(root + ' tbody tr td', td => td.getAttribute('data-sort-value'));
  const original = await firstCell();
  const sort = root + ' .pn-sort-btn[data-col-index="1"]';
  await page.click(sort);
  const ascending = await page.$$eval(root + ' tbody tr td:nth-child(2)', tds => tds.map(t => t.getAttribute('data-sort-value')));
  await page.click(sort);
  const descending = await page.$$eval(root + ' tbody tr td:nth-child(2)', tds => tds.map(t => t.getAttribute('data-sort-value')));
  expect(failures, ascending[0] !== descending[0] || ascending.length < 2, 'sorting changes the order');
  await page.click(sort);
  expect(failures, (await firstCell()) === original, 'third click restores the server order');
  await page.click(sort);
  await page.keyboard.down('Control');
  await page.click(root + ' .pn-sort-btn[data-col-index="0"]');
  await page.keyboard.up('Control');
  const active = await page.$$eval(root + ' .pn-sort-up.active', els => els.length);
  expect(failures, active === 2, `Ctrl-click adds a second sort key (${active} active)`);
  await page.click(root + ' .pn-filter-btn[data-col-index="2"]');
  const open = await page.$eval(root + ' .pn-filter-popover[data-col-index="2"]', p => p.classList.contains('open'));
  expect(failures, open, 'the filter popover opens');
  const option = await page.$(root + ' .pn-filter-popover[data-col-index="2"] .pn-col-filter-checkbox');
  if (option) {
    const value = await option.evaluate(o => o.value);
    await option.click();
    const cells = await page.$$eval(root + ' tbody tr:not(.pn-no-results)', (rows, v) =>
      rows.map(r => (r.children[2].getAttribute('data-filter-raw') || '')).filter(t => t !== v).length, value);
    expect(failures, cells === 0, 'the filter keeps only the chosen value');
    await page.click(root + ' .pn-filter-clear[data-col-index="2"]');
  } else failures.push('no filter option');
  await page.mouse.click(2, 2);
  await page.type(root + ' .pn-search', meta.search || 'zzzz-nothing');
  const info = await page.$eval(root + ' .pn-page-info', s => s.textContent);
  expect(failures, /\(\d+ /.test(info), `page info ${info}`);
};

checks.list = async (page, failures, meta) => {
  const root = '#' + meta.widget;
  await page.select(root + ' .pn-page-size', '100');
  const shown = await page.$$eval(root + ' .pn-list-item', items => items.filter(i => i.style.display !== 'none').length);
  expect(failures, shown === Math.min(100, meta.rows), `items shown ${shown}`);
  await page.type(root + ' .pn-search', 'zzzz-nothing');
  const none = await page.$eval(root + ' .pn-no-results', li => li.style.display !== 'none');
  expect(failures, none, 'no-results entry shows');
};

checks.gallery = async (page, failures, meta) => {
  const root = '#' + meta.widget;
  const cards = await page.$$eval(root + ' [data-gallery-item]', c => c.filter(x => x.style.display !== 'none').length);
  expect(failures, cards === meta.rows, `cards shown ${cards}`);
  await imagesSettled(page, failures);
};

// Every picture either loaded or, missing, tried its fallback exactly once;
// the pictures of the demo files all load.
async function imagesSettled(page, failures) {
  await page.waitForFunction(() => Array.from(document.images).every(i => i.complete));
  await new Promise(r => setTimeout(r, 300));
  await page.waitForFunction(() => Array.from(document.images).every(i => i.complete));
  const state = await page.$$eval('img', imgs => imgs.map(i => ({loaded: i.naturalWidth > 0, tried: i.dataset.fallbackTried === '1', src: i.src})));
  const broken = state.filter(i => !i.loaded && !i.tried);
  expect(failures, broken.length === 0, `${broken.length} images neither loaded nor tried their fallback`);
  const missing = state.filter(i => !i.loaded).map(i => i.src);
  expect(failures, missing.every(src => /\/file\/999999\/content$/.test(src)), `pictures that did not load: ${missing}`);
}

// The image view has no element id of its own: its pictures are the page's.
checks.image = async (page, failures, meta) => {
  const shown = await page.$$eval('img', imgs => imgs.length);
  expect(failures, shown === meta.rows, `images shown ${shown}`);
  await imagesSettled(page, failures);
};

checks.primary = async (page, failures, meta) => {
  await new Promise(r => setTimeout(r, 1500));
  const heights = await page.$$eval('iframe.pn-primary-embed', fs => fs.map(f => [parseFloat(f.style.height) || 0, +f.dataset.maxHeight]));
  expect(failures, heights.length === meta.rows, `frames ${heights.length}`);
  expect(failures, heights.every(([h, cap]) => h > 1 && h <= cap), `frame heights ${JSON.stringify(heights)}`);
  await page.evaluate(() => { window.__opened = []; window.open = (u) => { window.__opened.push(u); return null; }; });
  await page.click('.pn-open-show-btn');
  const opened = await page.evaluate(() => window.__opened);
  expect(failures, opened.length === 1 && /^\/[a-z_]+\/show\/\d+$/.test(opened[0]), `opened ${JSON.stringify(opened)}`);
};

checks.csv = async () => {};

// Every picture of the cards (toolbar buttons, badges, the support heading
// of a card turned over) is drawn by the page itself: an SVG whose shapes
// cover some area, shown at a size, on an element that says what it is (its
// title). Font glyphs (emoji) would draw as empty boxes where no emoji font
// is installed.
async function checkCardIcons(page, failures, supportOf) {
  const icons = await page.evaluate(supportSelector => {
    const holders = [
      ...Array.from(document.querySelectorAll('.pn-card-buttons button')).map(b => ({ kind: 'button', el: b, title: b.title })),
      ...Array.from(document.querySelectorAll('.pn-answer-indicator')).map(b => ({ kind: 'badge', el: b, title: b.title })),
      ...(supportSelector ? Array.from(document.querySelectorAll(supportSelector)) : [])
        .map(h => ({ kind: 'support', el: h, title: h.textContent.trim() })),
    ];
    return holders.map(({ kind, el, title }) => {
      const svg = el.querySelector('svg');
      const text = Array.from(el.childNodes).filter(n => n.nodeType === Node.TEXT_NODE).map(n => n.textContent).join('').trim();
      if (!svg) return { kind, title, text, svg: false };
      const box = svg.getBoundingClientRect();
      const drawn = Array.from(svg.querySelectorAll('path, rect, circle, line, polyline, polygon')).some(shape => {
        const b = shape.getBBox();
        const style = getComputedStyle(shape);
        const painted = style.stroke !== 'none' || style.fill !== 'none';
        return painted && (b.width > 0 || b.height > 0);
      });
      return { kind, title, text, svg: true, width: box.width, height: box.height, drawn };
    });
  }, supportOf);
  const count = kind => icons.filter(i => i.kind === kind).length;
  expect(failures, count('button') === 12 && count('badge') >= 2 && count('support') === (supportOf ? 1 : 0),
         `the cards' pictures: ${count('button')} buttons, ${count('badge')} badges, ${count('support')} support headings`);
  for (const icon of icons) {
    const what = `${icon.kind} "${icon.title}"`;
    expect(failures, icon.title && icon.title.length > 0, `${icon.kind} without a title`);
    expect(failures, icon.svg, `${what} draws no picture of its own (text: ${JSON.stringify(icon.text)})`);
    if (!icon.svg) continue;
    expect(failures, icon.width >= 8 && icon.height >= 8, `${what} is drawn at ${icon.width}x${icon.height}`);
    expect(failures, icon.drawn, `${what} has no drawn shape`);
    if (icon.kind === 'button') expect(failures, icon.text === '', `${what} still holds text ${JSON.stringify(icon.text)}`);
  }
}

checks.cards = async (page, failures, meta) => {
  const id = meta.card;
  await checkCardIcons(page, failures, null);
  const height = await page.$eval('#cardContainer' + id, c => c.style.getPropertyValue('--card-height'));
  expect(failures, /px$/.test(height), `fit sets --card-height (${height})`);
  // The card's width follows --card-width through a 0.3 s transition: the
  // card is measured once it has settled.
  const settle = () => new Promise(r => setTimeout(r, 450));
  await page.$eval('#cardContainer' + id, c => c.style.setProperty('--card-width', '400px'));
  await settle();
  await page.evaluate(s => increaseCardWidth(s), id);
  const width = await page.$eval('#cardContainer' + id, c => c.style.getPropertyValue('--card-width'));
  expect(failures, width === '520px', `widen 400 -> ${width}`);
  await settle();
  await page.evaluate(s => reduceCardWidth(s), id);
  const narrowed = await page.$eval('#cardContainer' + id, c => c.style.getPropertyValue('--card-width'));
  expect(failures, narrowed === '400px', `narrow 520 -> ${narrowed}`);
  await settle();
  await page.hover('#cardContainer' + id);
  await page.click(`#cardContainer${id} button[data-pn-card-action="flipCard"][data-pn-card="${id}"]`);
  const flipped = await page.$eval('#myCard' + id, c => c.classList.contains('is-flipped'));
  expect(failures, flipped, 'flip');
  await new Promise(r => setTimeout(r, 900));
  await checkCardIcons(page, failures, `#myCard${id} .back h4`);
  const sideways = await page.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
  expect(failures, sideways <= 0, `the carousel widens the page by ${sideways}px`);
  const slide = await page.evaluate(() => {
    const next = document.querySelector('.carousel-next-button');
    if (!next) return 'no carousel';
    next.click();
    return document.querySelector('.carousel-track').style.transform;
  });
  expect(failures, /translateX\(-\d/.test(slide), `carousel moves (${slide})`);
  await new Promise(r => setTimeout(r, 600));
  const inView = await page.evaluate(() => {
    const viewport = document.querySelector('.carousel-viewport').getBoundingClientRect();
    return Array.from(document.querySelectorAll('.carousel-slide')).map(s => {
      const r = s.getBoundingClientRect();
      return r.left >= viewport.left - 1 && r.right <= viewport.right + 1;
    });
  });
  expect(failures, JSON.stringify(inView) === '[false,true]', `after next only the second slide shows (${inView})`);
  const details = await page.evaluate(() => {
    const d = document.querySelector('details');
    if (!d) return 'no details';
    const before = d.open;
    d.querySelector('summary').click();
    return before !== d.open;
  });
  expect(failures, details === true, 'details toggle');
};

// An answer page of `zembrota ask --html`, opened as a file: its record
// links lead into the running server, its card flips to the support card
// and the SQL.
checks.ask = async (page, failures, meta) => {
  const links = await page.$$eval('a.pn-entity-link', as => as.map(a => a.href));
  if (meta.rows) {
    expect(failures, links.length > 0, 'no record links');
    const foreign = links.filter(l => !l.startsWith(origin + '/'));
    expect(failures, foreign.length === 0, `links outside the server: ${foreign.slice(0, 3)}`);
    if (links.length > 0) {
      const answer = await fetch(links[0]);
      expect(failures, answer.status === 200, `${links[0]} answered ${answer.status}`);
    }
  }
  // The hostile customer's orders may lie beyond the first page: the search
  // brings them forward.
  if (meta.hostile && meta.rows) await page.type('.pn-search', 'pwned');
  const flip = await page.$('button[data-pn-card-action="flipCard"]');
  if (!flip) return failures.push('no card to flip');
  const card = await flip.evaluate(b => b.closest('[id^="cardContainer"]').id);
  await page.hover('#' + card);
  await flip.click();
  await new Promise(r => setTimeout(r, 900));
  const back = await page.$eval('#' + card, c => ({
    flipped: !!c.querySelector('.is-flipped'),
    text: c.innerText,
  }));
  expect(failures, back.flipped, 'the card flips');
  const lang = await page.evaluate(() => document.documentElement.lang);
  expect(failures, lang === meta.lang, `page language ${lang}`);
  // The back is the support card (the database answered from) over the
  // knowledge graph with the executed query.
  const databaseLabel = meta.lang === 'es' ? 'Respondido desde esta base de datos' : 'Answered from this database';
  expect(failures, !meta.rows || (back.text.includes('SELECT') && back.text.includes(databaseLabel)),
         `the back shows the SQL and "${databaseLabel}"`);
};

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    headless: true,
  });
  let failed = false;
  for (const file of fs.readdirSync(pagesDir).filter(f => f.endsWith('.html')).sort()) {
    const meta = JSON.parse(fs.readFileSync(path.join(pagesDir, file.replace(/\.html$/, '.json')), 'utf8'));
    const page = await browser.newPage();
    // An answer page carries the chart library inline (some megabytes): on a
    // busy machine it takes longer to load than the default allows.
    page.setDefaultNavigationTimeout(120000);
    await page.setViewport({width: 1200, height: 900});
    const failures = [];
    // The gallery and image pages hold one picture that is missing on purpose
    // (its one fallback attempt is checked), and the hostile rows name no
    // file: their failed loads are expected.
    const expectedMissing = m => meta.missing_images && /Failed to load resource/.test(m.text());
    page.on('console', m => { if (m.type() === 'error' && !expectedMissing(m)) failures.push('console error: ' + m.text()); });
    page.on('pageerror', e => failures.push('page error: ' + e.message));
    page.on('dialog', d => { failures.push('a dialog opened: ' + d.message()); d.dismiss(); });
    // A page opened as a file asks for nothing but itself: every style and
    // script is inline. The others are shown in the server's origin.
    const fileUrl = url.pathToFileURL(path.join(pagesDir, file)).href;
    const requests = [];
    page.on('request', r => requests.push(r.url()));
    if (meta.file) {
      await page.goto(fileUrl, {waitUntil: 'load'});
    } else {
      // These pages are the views' own markup, set into the server's origin
      // by this test, not pages the server serves: the served pages' policy
      // (which admits only the scripts a page carries with its nonce) is
      // checked by business_user.js.
      await page.setBypassCSP(true);
      await page.goto(originPage);
      await page.setContent(fs.readFileSync(path.join(pagesDir, file), 'utf8'), {waitUntil: 'load'});
    }
    await page.evaluate(() => new Promise(r => setTimeout(r, 300)));
    try {
      await (checks[meta.kind] || (async () => {}))(page, failures, meta);
      const hostile = await page.evaluate(() => ({
        pwned: window.__pwned === 1,
        handlers: Array.from(document.querySelectorAll('*')).filter(e => Array.from(e.attributes).some(a =>
          /^on/.test(a.name) && /pwned/.test(a.value))).length,
        shown: document.body.innerText.includes('window.__pwned=1'),
      }));
      expect(failures, !hostile.pwned, 'a hostile script ran');
      expect(failures, hostile.handlers === 0, 'an element gained a hostile handler');
      if (meta.hostile) expect(failures, hostile.shown, 'the hostile text is shown as text');
      if (meta.file) {
        const outside = requests.filter(u => u !== fileUrl && !u.startsWith('data:'));
        expect(failures, outside.length === 0, `asked for other files: ${outside.slice(0, 5)}`);
      }
    } catch (e) {
      failures.push('check failed: ' + e.message);
    }
    await page.screenshot({path: path.join(shotsDir, file.replace(/\.html$/, '.png')), fullPage: false});
    console.log(JSON.stringify({page: file, failures}));
    failed = failed || failures.length > 0;
    await page.close();
  }
  await browser.close();
  process.exit(failed ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
