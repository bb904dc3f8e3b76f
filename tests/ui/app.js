// Drives the web application of a running `zembrota serve` in headless
// chromium as a person would: sign in, create a chat, ask, open the
// settings, save a setting and a scope, switch to Spanish. Screenshots go to
// the given folder; any console error, page error or failed check fails it.
// Prints one JSON object {failures, notes}; exits 1 on failures.
//   node app.js <origin> <login> <password> <screenshot folder>
//               [<ask> <its count> <second ask> <its count>]
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

const [origin, login, password, shotsDir, ask, expected, secondAsk, secondExpected] = process.argv.slice(2);
const failures = [];
const notes = [];
function expect(condition, message) { if (!condition) failures.push(message); }

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, `app_${name}.png`), fullPage: true });
}

async function textOf(page, selector) {
  return page.$eval(selector, e => e.textContent);
}

// The chat page draws a streamed answer page block by block, however the
// network cuts it: fed in pieces of 1, 7 and all characters, the same
// blocks come out, each script runs once, and a block is drawn before the
// rest of the page has arrived.
async function checkStreamDrawing(page) {
  const result = await page.evaluate(async () => {
    const { PageDrawer } = await import('/ui/stream.js');
    const text = '<!--stream_start--><!--pn-nlchat-sentences:4,5-->' +
      '<!--pn-sentence:4:start--><div class="f">fields 4</div><!--pn-sentence-answer:4:start-->' +
      '<p>answer <b>4</b></p><script>window.__drawn = (window.__drawn || 0) + 1;</script>' +
      '<!--pn-sentence-answer:4:end--><!--pn-sentence:4:end--><div class="sep"></div>' +
      '<!--pn-sentence:5:start--><div class="f">fields 5</div><!--pn-sentence-answer:5:start-->' +
      '<table><tr><td>cell 5</td></tr></table><!--pn-sentence-answer:5:end--><!--pn-sentence:5:end-->' +
      '<!--pn-stream-error--><div class="card">failed</div>';
    const cutAfterFirst = text.indexOf('<div class="sep">');
    const runs = [];
    window.__drawn = 0;
    for (const size of [1, 7, text.length]) {
      // Scripts run only in the document, as the chat page's are.
      const root = document.body.appendChild(document.createElement('div'));
      const drawer = new PageDrawer(root, (block, eid) => block.append(Object.assign(document.createElement('i'), { textContent: 'tools ' + eid })));
      let early = null;
      for (let at = 0; at < text.length; at += size) {
        drawer.push(text.slice(at, at + size));
        if (early === null && size < text.length && at + size >= cutAfterFirst) early = root.querySelectorAll('.sentence-answer').length;
      }
      drawer.finish();
      runs.push({
        early,
        blocks: Array.from(root.querySelectorAll(':scope > .sentence-block')).map(b => ({
          eid: b.dataset.sentenceEid,
          tools: b.querySelector('i').textContent,
          fields: b.querySelector('.f').textContent,
          answer: Array.from(b.querySelector('.sentence-answer').childNodes)
            .filter(n => n.nodeName !== 'SCRIPT').map(n => n.textContent).join(''),
        })),
        tail: Array.from(root.children).slice(-2).map(e => e.className),
      });
      root.remove();
    }
    return { runs, drawn: window.__drawn };
  });
  const want = early => JSON.stringify({
    early,
    blocks: [{ eid: '4', tools: 'tools 4', fields: 'fields 4', answer: 'answer 4' },
             { eid: '5', tools: 'tools 5', fields: 'fields 5', answer: 'cell 5' }],
    tail: ['sentence-block', 'card'],
  });
  result.runs.forEach((run, i) => expect(JSON.stringify(run) === want(i < 2 ? 1 : null), `stream drawing, run ${i}: ${JSON.stringify(run)}`));
  expect(result.drawn === 3, `each answer script runs once per drawing (${result.drawn})`);
}

// A chart asked for in words, in English and in Spanish, in a chat whose
// view type is a table: the chart is drawn (a plot with a size) on the front
// of its card, on the chat page and on the sentence's own page. The
// sentences are deleted afterwards.
const CHART_ASKS = [
  'show a bar chart of the number of products per category',
  'muestra un gráfico de barras del número de productos por categoría',
];

async function drawnChartSize(page, blockSelector) {
  return page.evaluate(selector => {
    const block = document.querySelector(selector);
    const plot = block && block.querySelector('.front .js-plotly-plot .main-svg');
    if (!plot) return null;
    const r = plot.getBoundingClientRect();
    return [r.width, r.height];
  }, blockSelector);
}

// The style and script blocks every card carries the same (the palette, the
// card and widget sheets and scripts, the chart library) are each on the
// chat page once, however many cards show them and however the page was
// drawn (whole, or sentence by sentence as asked); no two style sheets of
// the page are the same text.
async function checkSharedBlocksOnce(page, when) {
  const found = await page.evaluate(() => {
    const root = document.getElementById('chat-page');
    const ids = Array.from(root.querySelectorAll('[data-pn-block]'), e => e.dataset.pnBlock);
    const sheets = Array.from(root.querySelectorAll('style'), e => e.textContent);
    const loaders = Array.from(root.querySelectorAll('script[src]'), e => e.getAttribute('src'));
    return { ids, sheets: sheets.length, distinctSheets: new Set(sheets).size, loaders, cards: root.querySelectorAll('.card').length };
  });
  const repeated = found.ids.filter((id, i) => found.ids.indexOf(id) !== i);
  expect(found.cards >= 2, `${when}: the chat page shows its cards (${found.cards})`);
  expect(found.ids.some(id => id.startsWith('card-styles-')) && found.ids.some(id => id.startsWith('palette-')),
         `${when}: the card blocks are marked: ${JSON.stringify(found.ids)}`);
  expect(repeated.length === 0, `${when}: shared blocks sent again: ${JSON.stringify(repeated)}`);
  expect(found.sheets === found.distinctSheets, `${when}: ${found.sheets - found.distinctSheets} style sheets repeat`);
  expect(new Set(found.loaders).size === found.loaders.length, `${when}: a script is loaded twice: ${JSON.stringify(found.loaders)}`);
}

async function checkChartAsks(page) {
  const chatUrl = page.url();
  // The application loads the chart library itself: the answers' requests
  // for it do not run it again (a new library object would lose this mark).
  await page.evaluate(() => { window.Plotly.loadedByTheApplication = true; });
  for (const [i, chartAsk] of CHART_ASKS.entries()) {
    // The Ask button is enabled again once the previous ask is drawn.
    await page.waitForFunction(() => { const b = document.getElementById('ask-send'); return b && !b.disabled; });
    // An ask adds its sentence below those shown, which stay as drawn.
    await page.evaluate(() => document.querySelectorAll('#chat-page > .sentence-block').forEach(b => { b.dataset.drawnBefore = '1'; }));
    await page.type('#ask', chartAsk);
    // Enter sends the ask: a click could land beside the button while the
    // chart above is still being laid out.
    await page.keyboard.press('Enter');
    await page.waitForFunction(n => { const s = document.getElementById('chat-status');
                                    return s && s.textContent === '' && document.querySelectorAll('.sentence-block').length === n; }, {}, i + 1);
    const last = '.sentence-block:last-of-type .sentence-answer';
    await page.waitForFunction(s => document.querySelector(s + ' .front .js-plotly-plot .main-svg') ||
                                    document.querySelector(s + ' .front table'), {}, last).catch(() => {});
    const size = await drawnChartSize(page, last);
    expect(size && size[0] > 0 && size[1] > 0, `the chart of "${chartAsk}" on its card's front: ${JSON.stringify(size)}`);
    const kept = await page.$$eval('#chat-page > .sentence-block', blocks => blocks.map(b => b.dataset.drawnBefore === '1'));
    expect(kept.length === i + 1 && kept.slice(0, i).every(Boolean) && !kept[i],
           `asking "${chartAsk}" kept the blocks drawn before and added one: ${JSON.stringify(kept)}`);
    await shot(page, `chart_ask_${i}`);
  }
  await checkSharedBlocksOnce(page, 'after two asks');
  expect(await page.evaluate(() => window.Plotly.loadedByTheApplication === true),
         'the chart library the answers ask for is the one the application loaded, not run again');
  await page.click('.sentence-block:last-of-type .sentence-tools a');
  await page.waitForSelector('#sentence-page');
  await page.waitForFunction(() => !document.getElementById('sentence-status'));
  await page.waitForFunction(() => document.querySelector('#sentence-page .front .js-plotly-plot .main-svg')).catch(() => {});
  const size = await drawnChartSize(page, '#sentence-page');
  expect(size && size[0] > 0 && size[1] > 0, `the chart on the sentence page's card front: ${JSON.stringify(size)}`);
  await page.goto(chatUrl);
  await page.waitForFunction(n => { const s = document.getElementById('chat-status');
                                  return s && s.textContent === '' && document.querySelectorAll('.sentence-block').length === n; }, {}, CHART_ASKS.length);
  await checkSharedBlocksOnce(page, 'drawn whole');
  for (let left = CHART_ASKS.length; left > 0; --left) {
    await page.waitForFunction(n => { const s = document.getElementById('chat-status');
                                    return s && s.textContent === '' && document.querySelectorAll('.sentence-block').length === n; }, {}, left);
    await page.click('.sentence-delete');
  }
  await page.waitForFunction(() => { const s = document.getElementById('chat-status');
                                   return s && s.textContent === '' && !document.querySelector('.sentence-block'); });
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    headless: true,
  });
  const page = await browser.newPage();
  page.setDefaultTimeout(60000);
  await page.setViewport({ width: 1200, height: 900 });
  let contentRoutesMissing = false;
  page.on('response', r => { if (r.status() === 501 && r.url().includes('/custom_content')) contentRoutesMissing = true; });
  page.on('console', m => {
    // While the answer pages are not served the content routes answer 501:
    // that one failed load is expected, every other console error is not.
    if (m.type() !== 'error') return;
    if (/status of 501/.test(m.text())) return;
    failures.push('console error: ' + m.text());
  });
  page.on('pageerror', e => failures.push('page error: ' + e.message));
  page.on('dialog', d => d.accept());
  try {
    await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
    await page.type('#pn-signin input[name=login]', login);
    await page.type('#pn-signin input[name=password]', password);
    await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
    await page.waitForSelector('#new-chat');
    expect(page.url().startsWith(origin + '/ui/'), `signed in at ${page.url()}`);
    expect((await textOf(page, '#user')) === login, 'the signed-in user is shown');
    await shot(page, 'chats');
    await checkStreamDrawing(page);

    // A chat named with markup: it must come back as text.
    const hostile = '<img src=x onerror="window.__pwned=1">Sales';
    await page.type('#new-chat-name', hostile);
    await page.click('#new-chat button');
    await page.waitForSelector('#chat-page');
    const chatEid = Number(page.url().match(/#\/chat\/(\d+)/)[1]);
    expect(chatEid > 0, 'the new chat opened');
    expect((await textOf(page, 'h1')) === hostile, 'the chat name is shown as text');
    expect(!(await page.evaluate(() => window.__pwned)), 'markup in a chat name ran');

    if (ask) {
      await page.type('#ask', ask);
      await page.click('#ask-send');
      await page.waitForFunction(() => document.querySelector('.sentence-answer') || document.querySelector('#chat-page .error'));
      await page.waitForFunction(() => document.getElementById('chat-status').textContent === '');
    }
    if (ask && contentRoutesMissing) {
      notes.push('the content routes answered 501: the ask was stored, its answer not checked');
    } else if (ask) {
      const answer = await page.$eval('#chat-page', e => e.innerText);
      const shows = (text, count = expected) => new RegExp(`(^|[^\\d.,])${count}([^\\d.,]|$)`).test(text);
      expect(shows(answer), `the answer shows ${expected}: ${answer.slice(0, 300)}`);
      await shot(page, 'answer');
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction(() => document.querySelector('.sentence-answer'));
      await page.waitForFunction(() => document.getElementById('chat-status').textContent === '');
      const stored = await page.$eval('#chat-page', e => e.innerText);
      expect(shows(stored), 'the answer is found again after a reload');
      await page.click('.sentence-tools a');
      await page.waitForSelector('#sentence-page');
      await page.waitForFunction(() => !document.getElementById('sentence-status'));
      const sentence = await page.$eval('#sentence-page', e => e.innerText);
      expect(shows(sentence), 'the sentence page shows the answer');
      // An edited field is saved when it loses the focus.
      const field = await page.$('#sentence-page textarea.pn-editable-input[data-attr]:not([data-attr="nl_sentence"])');
      if (field) {
        const [sentenceEid, attr] = await field.evaluate(f => [f.dataset.eid, f.dataset.attr]);
        await field.type('and by month?');
        await page.click('h1');
        await page.waitForFunction(() => document.getElementById('message').textContent === 'Saved');
        const record = await page.evaluate(async eid => (await fetch(`/api/pn_nlsentence/${eid}`)).json(), sentenceEid);
        expect(record[attr] === 'and by month?', `the field ${attr} was stored: ${JSON.stringify(record[attr])}`);
        // Emptied again, so that it takes no part in the answers below.
        await page.evaluate(() => { document.getElementById('message').textContent = ''; });
        await field.evaluate(f => { f.focus(); f.select(); });
        await page.keyboard.press('Backspace');
        await page.click('h1');
        await page.waitForFunction(() => document.getElementById('message').textContent === 'Saved');
        await page.waitForFunction(() => !document.getElementById('sentence-status'));
      } else {
        // No language model here: nothing would answer a follow-up question,
        // so its field is left out.
        notes.push('no follow-up field without a language model');
      }
      await shot(page, 'sentence');
      await page.goto(`${origin}/ui/#/chat/${chatEid}`);
      // Recompute clears the stored answer and draws it again. The stored
      // answer is drawn after the sentence's tools: wait for both.
      await page.waitForSelector('.sentence-recompute');
      await page.waitForSelector('.sentence-answer');
      const answers = () => page.evaluate(async () =>
        (await (await fetch(`/api/pn_nlanswer?_start=0&_end=100`)).json()).total);
      const before = await answers();
      // The answer drawn before is marked: only a fresh one counts.
      await page.$eval('.sentence-answer', e => { e.dataset.old = '1'; });
      await page.click('.sentence-recompute');
      await page.waitForFunction(() => document.getElementById('chat-status').textContent === '' &&
                                       document.querySelector('.sentence-answer:not([data-old])'));
      expect(shows(await page.$eval('#chat-page', e => e.innerText)), 'the recomputed answer');
      expect(before > 0 && (await answers()) === before, `a recompute replaces the stored answer (${before})`);
      // An edited ask is saved and answered again.
      await page.$eval('.sentence-answer', e => { e.dataset.old = '1'; });
      const askField = await page.$('#chat-page textarea.pn-editable-input[data-attr="nl_sentence"]');
      await askField.evaluate(f => { f.focus(); f.select(); });
      await page.keyboard.press('Backspace');
      await askField.type(secondAsk);
      await page.click('h1');
      await page.waitForFunction(() => document.getElementById('chat-status').textContent === '' &&
                                       document.querySelector('.sentence-answer:not([data-old])'));
      const edited = await page.$eval('#chat-page', e => e.innerText);
      expect(shows(edited, secondExpected), `the edited ask shows ${secondExpected}: ${edited.slice(0, 300)}`);
      await page.click('.sentence-delete');
      await page.waitForFunction(() => !document.querySelector('.sentence-block') &&
                                       document.getElementById('chat-status').textContent === '');
      expect((await answers()) === 0, 'deleting the sentence deletes its answer');
    }

    if (ask && !contentRoutesMissing) await checkChartAsks(page);

    // Settings: one setting and the scope, then read back.
    await page.waitForSelector('#chat-settings');
    await page.click('#chat-settings');
    await page.waitForSelector('#settings-form');
    await page.waitForSelector('#modules-options li[data-id]');
    await page.select('#setting-nl_chat_view_type', 'bar');
    await page.$eval('#setting-row_limit', e => { e.value = '250'; });
    await page.click('#settings-save');
    await page.waitForFunction(() => document.getElementById('message').textContent === 'Saved');

    if (ask && !contentRoutesMissing) {
      // A new ask takes the chat's view type: a chart, drawn by its script.
      await page.click('#back-to-chat');
      await page.waitForSelector('#ask');
      await page.type('#ask', 'number of orders per year');
      await page.click('#ask-send');
      await page.waitForFunction(() => document.querySelector('.sentence-answer .js-plotly-plot .main-svg') ||
                                       document.querySelector('#chat-page .error'));
      expect(await page.$('.sentence-answer .js-plotly-plot') !== null, 'the chart was drawn');
      await shot(page, 'chart');
      await page.click('#chat-settings');
      await page.waitForSelector('#settings-form');
      await page.waitForSelector('#modules-options li[data-id]');
    }

    const firstModule = await page.$eval('#modules-options li[data-id]', li => li.dataset.id);
    await page.type('#modules-search', firstModule.toUpperCase());
    await page.waitForFunction(id => {
      const items = Array.from(document.querySelectorAll('#modules-options li[data-id]'));
      return items.length > 0 && items.every(li => li.textContent.toLowerCase().includes(id.toLowerCase()));
    }, {}, firstModule);
    await page.click(`#modules-options li[data-id="${firstModule}"] .module-models`);
    await page.waitForSelector('#scope-models h4');
    await page.click(`#modules-options li[data-id="${firstModule}"] .add-module`);
    // Document sources: ten on the first page, two on the next; a search
    // keeps the matching one.
    const docs = () => page.$$eval('#documents-options li', lis => lis.map(li => li.querySelector('span').textContent));
    await page.waitForFunction(() => document.querySelectorAll('#documents-options li button').length === 10);
    await page.click('#documents-options + .row button:last-child');
    await page.waitForFunction(() => document.querySelectorAll('#documents-options li button').length === 2);
    expect(JSON.stringify(await docs()) === JSON.stringify(['https://docs.test/d11', 'https://docs.test/d12']),
           `the second page of document sources: ${await docs()}`);
    await page.type('#documents-search', ' D07 ');
    await page.waitForFunction(() => document.querySelectorAll('#documents-options li button').length === 1);
    await page.click('#documents-options li button');
    await page.click('#scope-save');
    await page.waitForFunction(() => /cleared/.test(document.getElementById('message').textContent));
    await shot(page, 'settings');

    await page.reload({ waitUntil: 'load' });
    await page.waitForSelector('#settings-form');
    expect(await page.$eval('#setting-nl_chat_view_type', e => e.value) === 'bar', 'the view type was stored');
    expect(await page.$eval('#setting-row_limit', e => e.value) === '250', 'the row limit was stored');
    const chips = await page.$$eval('#scope-modules .chip', cs => cs.length);
    expect(chips === 1, `one module in the stored scope (${chips})`);
    const stored = await page.$$eval('#scope-documents .chip', cs => cs.map(c => c.firstChild.textContent));
    expect(JSON.stringify(stored) === '["https://docs.test/d07"]', `the stored document sources: ${stored}`);

    // Spanish, kept across a reload.
    await page.select('#lang', 'es');
    await page.waitForFunction(() => document.querySelector('#settings-save') && document.querySelector('#settings-save').textContent === 'Guardar');
    await page.reload({ waitUntil: 'load' });
    await page.waitForSelector('#settings-form');
    expect(await page.evaluate(() => document.documentElement.lang) === 'es', 'the page is in Spanish');
    expect(await textOf(page, '#nav-chats') === 'Chats', 'navigation shown');
    expect(await textOf(page, '#sign-out') === 'Cerrar sesión', 'the sign-out button in Spanish');
    await shot(page, 'settings_es');

    // Back to the list: delete the chat.
    await page.click('#nav-chats');
    await page.waitForSelector(`.chats li[data-eid="${chatEid}"]`);
    await page.click(`.chats li[data-eid="${chatEid}"] button.danger`);
    await page.waitForFunction(eid => !document.querySelector(`.chats li[data-eid="${eid}"]`), {}, chatEid);
    await shot(page, 'chats_es');
  } catch (e) {
    failures.push('check failed: ' + e.message);
    await shot(page, 'failure').catch(() => {});
  }
  console.log(JSON.stringify({ failures, notes }));
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
