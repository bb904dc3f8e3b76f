// The browser half of bench_chat_page: headless chromium opens a chat of
// answered sentences in the web application, as a person would, several
// times, and measures from the moment the page asks for the chat's stream:
// when the first sentence's answer is drawn (the first frame after it is in
// the page) and when the whole page is (the first frame after the stream
// ended and the last block is in). Then one more ask in the same chat: how
// long until its answer is drawn, and whether the blocks already shown were
// drawn again. Prints one JSON object; exits 1 when something failed.
//   node chat_page.js <origin> <login> <password> <chat eid> <runs> <ask>
'use strict';
const puppeteer = require('puppeteer-core');

const [origin, login, password, chatEid, runsText, ask] = process.argv.slice(2);
const runs = Number(runsText) || 5;

// Installed in every page before its scripts: notes when a sentence answer
// first holds content and when the status line says the stream is done,
// each at the next animation frame (the frame that shows it).
function watchDrawing() {
  window.__drawn = { first: null, whole: null };
  const frame = () => new Promise(resolve => requestAnimationFrame(() => resolve(performance.now())));
  const observer = new MutationObserver(() => {
    if (window.__drawn.first === null) {
      const answer = document.querySelector('.sentence-answer');
      if (answer && answer.childNodes.length) {
        window.__drawn.first = -1;
        frame().then(t => { window.__drawn.first = t; });
      }
    }
    const status = document.getElementById('chat-status');
    if (window.__drawn.whole === null && window.__drawn.first !== null && status && status.textContent === '' &&
        document.querySelector('.sentence-block')) {
      window.__drawn.whole = -1;
      frame().then(t => { window.__drawn.whole = t; });
    }
  });
  document.addEventListener('DOMContentLoaded', () => observer.observe(document.documentElement, { childList: true, subtree: true, characterData: true }));
}

// When the page asked for the chat's stream (ms since navigation).
async function streamRequestedAt(page) {
  return page.evaluate(() => {
    const entries = performance.getEntriesByType('resource').filter(e => e.name.includes('/custom_content/stream'));
    return entries.length ? entries[entries.length - 1].startTime : null;
  });
}

// Each shared block once, and the style and script elements on the page.
async function blocksOnPage(page) {
  return page.evaluate(() => {
    const ids = Array.from(document.querySelectorAll('[data-pn-block]'), e => e.dataset.pnBlock);
    const counts = {};
    for (const id of ids) counts[id] = (counts[id] || 0) + 1;
    return { counts, styles: document.querySelectorAll('style').length, scripts: document.querySelectorAll('script').length };
  });
}

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor((sorted.length - 1) / 2)] : null;
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    headless: true,
  });
  const failures = [];
  const result = { first_ms: [], whole_ms: [] };
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(120000);
    await page.setViewport({ width: 1200, height: 900 });
    page.on('pageerror', e => failures.push('page error: ' + e.message));
    await page.evaluateOnNewDocument(watchDrawing);
    await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
    await page.type('#pn-signin input[name=login]', login);
    await page.type('#pn-signin input[name=password]', password);
    await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
    await page.waitForSelector('#new-chat');
    await page.goto(`${origin}/ui/#/chat/${chatEid}`, { waitUntil: 'load' });
    for (let run = 0; run < runs; ++run) {
      // Each run a fresh document, as a person opening the chat gets.
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => window.__drawn && window.__drawn.whole > 0);
      const requested = await streamRequestedAt(page);
      const drawn = await page.evaluate(() => window.__drawn);
      if (requested === null) { failures.push('no stream request was seen'); continue; }
      result.first_ms.push(drawn.first - requested);
      result.whole_ms.push(drawn.whole - requested);
    }
    result.blocks = await blocksOnPage(page);
    result.sentences = await page.$$eval('#chat-page > .sentence-block', b => b.length);

    // One more ask: the new sentence is drawn below, the others stay.
    await page.evaluate(() => { document.querySelectorAll('#chat-page > .sentence-block').forEach(b => { b.__kept = true; }); });
    const asked = Date.now();
    await page.type('#ask', ask);
    await page.keyboard.press('Enter');
    await page.waitForFunction(n => document.querySelectorAll('#chat-page > .sentence-block').length === n + 1 &&
                                    document.getElementById('chat-status').textContent === '', {}, result.sentences);
    result.asked_ms = Date.now() - asked;
    result.kept_blocks = await page.evaluate(() => Array.from(document.querySelectorAll('#chat-page > .sentence-block')).filter(b => b.__kept).length);
    result.blocks_after_ask = await blocksOnPage(page);
  } catch (e) {
    failures.push(e.stack || String(e));
  } finally {
    await browser.close();
  }
  result.first_ms_median = median(result.first_ms);
  result.whole_ms_median = median(result.whole_ms);
  result.failures = failures;
  console.log(JSON.stringify(result));
  process.exit(failures.length ? 1 : 0);
}

main();
