// Drives the chat page's suggestions in headless chromium: the panel comes
// up with the provider's suggestions (markup shown as text), a click asks
// one and its answer streams in; an ask the native method cannot answer gets
// the rephrasing block, shown again after a reload, whose Keep hides it (for
// good in this browser), Add asks the rephrasing as a new
// sentence and Replace rewrites the sentence with it. Any console error, page
// error or failed check fails it. Prints {failures, notes}; exits 1 on failures.
//   node suggestions.js <origin> <login> <password> <screenshot folder> <customers> <products>
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

const [origin, login, password, shotsDir, customers, products] = process.argv.slice(2);
const failures = [];
const notes = [];
function expect(condition, message) { if (!condition) failures.push(message); }
const shows = (text, count) => new RegExp(`(^|[^\\d.,])${count}([^\\d.,]|$)`).test(text);

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, `suggestions_${name}.png`), fullPage: true });
}

async function idle(page) {
  await page.waitForFunction(() => document.getElementById('chat-status').textContent === '');
}

// The rephrasing block of the last sentence block, drawn afresh.
async function freshBlock(page) {
  await page.waitForFunction(() => {
    const blocks = document.querySelectorAll('.pn-native-alt-suggestion:not([data-old])');
    return blocks.length > 0 && document.getElementById('chat-status').textContent === '';
  });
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
  page.on('console', m => { if (m.type() === 'error') failures.push('console error: ' + m.text()); });
  page.on('pageerror', e => failures.push('page error: ' + e.message));
  page.on('dialog', d => d.accept());
  try {
    await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
    await page.type('#pn-signin input[name=login]', login);
    await page.type('#pn-signin input[name=password]', password);
    await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
    await page.waitForSelector('#new-chat');
    await page.type('#new-chat-name', 'Suggestions');
    await page.click('#new-chat button');
    await page.waitForSelector('#chat-page');

    // The panel of a new chat.
    await page.waitForSelector('#suggestions:not([hidden]) button.suggestion');
    const texts = await page.$$eval('#suggestions button.suggestion', bs => bs.map(b => b.textContent));
    const hostile = '<b>Bold</b> & <img src=x onerror="window.pwned=1">';
    expect(JSON.stringify(texts) === JSON.stringify(['how many customers are there?', hostile]), `the panel: ${texts}`);
    expect(await page.$('#suggestions b, #suggestions img') === null, 'markup of a suggestion became elements');
    expect(!(await page.evaluate(() => window.pwned)), 'markup in a suggestion ran');
    await shot(page, 'panel');

    // A click asks it.
    await page.click('#suggestions button.suggestion');
    await page.waitForFunction(() => document.querySelector('.sentence-answer'));
    await idle(page);
    const first = await page.$eval('#chat-page', e => e.innerText);
    expect(shows(first, customers), `the clicked suggestion is answered with ${customers}: ${first.slice(0, 300)}`);
    expect(await page.$eval('textarea.pn-editable-input[data-attr="nl_sentence"]', e => e.value) ===
           'how many customers are there?', 'the clicked suggestion is the sentence');
    await page.waitForSelector('#suggestions:not([hidden]) button.suggestion');

    // An ask the native method cannot answer: the rephrasing block.
    await page.type('#ask', 'tell me a joke about penguins');
    await page.click('#ask-send');
    await freshBlock(page);
    const block = await page.$eval('.pn-native-alt-suggestion', b => ({ text: b.dataset.altText, shown: b.querySelector('i').textContent }));
    expect(block.text === 'how many products are there?' && block.shown === block.text, `the block: ${JSON.stringify(block)}`);
    await shot(page, 'rephrasing');
    const nothing = await page.$eval('.sentence-block:last-of-type .sentence-answer', e => e.innerText);
    expect(nothing.includes('The agents found nothing that answers this request.'), `the agents say they found nothing: ${nothing.slice(0, 300)}`);
    // It is part of the stored answer: a reload (the answer replayed) shows it again.
    const visible = () => page.$eval('.pn-native-alt-suggestion', b => {
      const r = b.getBoundingClientRect();
      return !b.hidden && r.width > 0 && r.height > 0 && b.dataset.altText;
    });
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => document.querySelectorAll('.sentence-answer').length === 2);
    await idle(page);
    expect(await visible() === 'how many products are there?', 'the rephrasing block is shown again after a reload');
    // Keep hides it, also after a reload.
    await page.click('.pn-native-alt-suggestion button[data-alt-action="keep"]');
    expect(await page.$eval('.pn-native-alt-suggestion', b => b.hidden), 'Keep hides the block');
    const sentences = () => page.$$eval('textarea.pn-editable-input[data-attr="nl_sentence"]', ts => ts.map(t => t.value));
    expect((await sentences()).length === 2, 'Keep changes no sentence');
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction(() => document.querySelectorAll('.sentence-answer').length === 2);
    await idle(page);
    expect(await page.$eval('.pn-native-alt-suggestion', b => b.hidden), 'a kept block stays hidden after a reload');

    // Add asks the rephrasing as a new sentence.
    const recompute = async () => {
      await page.$$eval('.pn-native-alt-suggestion', bs => bs.forEach(b => { b.dataset.old = '1'; }));
      const tools = await page.$$('.sentence-recompute');
      await tools[tools.length - 1].click();
      await freshBlock(page);
    };
    await recompute();
    await page.click('.pn-native-alt-suggestion:not([data-old]) button[data-alt-action="add"]');
    await page.waitForFunction(() => document.querySelectorAll('textarea.pn-editable-input[data-attr="nl_sentence"]').length === 3);
    await idle(page);
    const added = await sentences();
    expect(added[2] === 'how many products are there?', `Add asks the rephrasing: ${added}`);
    const blocks = await page.$$('.sentence-block');
    const third = await blocks[2].evaluate(b => b.innerText);
    expect(shows(third, products), `the added sentence is answered with ${products}: ${third.slice(0, 300)}`);

    // Replace rewrites the unanswered sentence and answers it.
    await page.$$eval('.pn-native-alt-suggestion', bs => bs.forEach(b => { b.dataset.old = '1'; }));
    const second = await page.$$('.sentence-recompute');
    await second[1].click();
    await freshBlock(page);
    await page.click('.pn-native-alt-suggestion:not([data-old]) button[data-alt-action="replace"]');
    await page.waitForFunction(() => {
      const asks = Array.from(document.querySelectorAll('textarea.pn-editable-input[data-attr="nl_sentence"]')).map(t => t.value);
      return asks.length === 3 && asks[1] === 'how many products are there?' &&
             !document.querySelector('.pn-native-alt-suggestion') && document.getElementById('chat-status').textContent === '';
    });
    const replaced = await (await page.$$('.sentence-block'))[1].evaluate(b => b.innerText);
    expect(shows(replaced, products), `the replaced sentence is answered with ${products}: ${replaced.slice(0, 300)}`);
    await shot(page, 'replaced');
  } catch (e) {
    failures.push('check failed: ' + e.message);
    await shot(page, 'failure').catch(() => {});
  }
  console.log(JSON.stringify({ failures, notes }));
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
