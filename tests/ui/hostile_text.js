// What one user writes runs no script in another user's browser, in
// headless chromium: a user names his chat and writes his asks, their
// follow-ups, names and descriptions as markup (an image whose error runs
// script, a closing textarea, an svg, a script element) and tries to write
// markup into his stored answer (refused); the Admin then opens the chat list,
// the chat, each sentence and the chat's settings, and no script of the
// user's runs there, no element of his markup is made, and every text shows
// as text; the web application's HTML insertion takes only what the server
// rendered. Prints {failures, notes}; exits 1 on failures.
//   node hostile_text.js <origin> <admin> <admin password> <user> <user password> <screenshot folder>
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

const [origin, admin, adminPassword, user, userPassword, shotsDir] = process.argv.slice(2);
const failures = [];
const notes = [];
function expect(condition, message) { if (!condition) failures.push(message); }

// Each payload records its number in window.__pwned when it runs.
const ran = n => `window.__pwned=(window.__pwned||[]).concat(${n})`;
const PAYLOADS = [
  `<img src=x onerror="${ran(1)}">`,
  `</textarea><img src=x onerror="${ran(2)}">`,
  `"><svg onload="${ran(3)}"></svg>`,
  `<script>${ran(4)}</script>`,
  `'><img src=x onerror='${ran(5)}'>`,
];

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, `hostile_${name}.png`), fullPage: true });
}

async function watchedPage(context, who) {
  const page = await context.newPage();
  page.setDefaultTimeout(90000);
  await page.setViewport({ width: 1200, height: 900 });
  page.on('pageerror', e => failures.push(`${who}: page error: ${e.message}`));
  page.on('dialog', d => { failures.push(`${who}: a dialog opened: ${d.message()}`); d.dismiss(); });
  return page;
}

async function signIn(page, login, password) {
  await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
  await page.type('#pn-signin input[name=login]', login);
  await page.type('#pn-signin input[name=password]', password);
  await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
  await page.waitForSelector('#new-chat');
}

// A request of the signed-in page: {status, body}.
async function call(page, method, url, body) {
  return page.evaluate(async (method, url, body) => {
    const r = await fetch(url, { method, headers: { 'Content-Type': 'application/json' },
                                 body: body === undefined ? undefined : JSON.stringify(body) });
    const text = await r.text();
    let parsed = text;
    try { parsed = JSON.parse(text); } catch { /* not JSON */ }
    return { status: r.status, body: parsed };
  }, method, url, body);
}

async function chatDrawn(page) {
  await page.waitForSelector('#chat-page');
  await page.waitForFunction(() => {
    const s = document.getElementById('chat-status');
    return s && s.textContent === '' && document.querySelectorAll('.sentence-block .sentence-answer').length > 0;
  });
}

// Nothing of the user's markup ran or became an element on this page.
async function checkUntouched(page, where) {
  await new Promise(resolve => setTimeout(resolve, 300));  // an image's error event comes after its load attempt
  const seen = await page.evaluate(() => ({
    pwned: window.__pwned || null,
    images: document.querySelectorAll('img[src="x"]').length,
    svgs: Array.from(document.querySelectorAll('svg[onload]')).length,
  }));
  expect(seen.pwned === null, `${where}: the user's markup ran (${JSON.stringify(seen.pwned)})`);
  expect(seen.images === 0 && seen.svgs === 0, `${where}: the user's markup became elements (${JSON.stringify(seen)})`);
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    headless: true,
  });
  try {
    // The user writes markup wherever he may write.
    const mine = await browser.createBrowserContext();
    const bob = await watchedPage(mine, user);
    await signIn(bob, user, userPassword);
    const chat = await call(bob, 'POST', '/api/pn_nlchat', { nl_chat_name: PAYLOADS[0] + ' Sales' });
    expect(chat.status === 200, `the chat was made: ${JSON.stringify(chat)}`);
    const chatEid = chat.body.eid;
    const sentences = [];
    for (const text of ['how many customers are there?', ...PAYLOADS, 'how many customers are there? ' + PAYLOADS[1]]) {
      const made = await call(bob, 'POST', `/api/nlchat/${chatEid}/nlsentence`, { nl_sentence: text });
      expect(made.status === 200, `the sentence "${text}" was made: ${made.status}`);
      sentences.push(made.body.eid);
    }
    for (const [i, eid] of sentences.entries()) {
      const p = PAYLOADS[i % PAYLOADS.length];
      const changed = await call(bob, 'PATCH', `/api/nlsentence/${eid}`,
                                 { nl_asks_sentence: p, nl_sentence_name: p, nl_sentence_description: p });
      expect(changed.status === 200, `the sentence ${eid}'s own fields were saved: ${changed.status}`);
    }
    await bob.goto(`${origin}/ui/#/chat/${chatEid}`, { waitUntil: 'load' });
    await chatDrawn(bob);
    await checkUntouched(bob, "the user's own chat page");
    // His stored answer is not his to write.
    const answers = await call(bob, 'GET', '/api/pn_nlanswer?_start=0&_end=50');
    expect(answers.status === 200 && answers.body.total > 0, `the user's answers are listed: ${JSON.stringify(answers).slice(0, 200)}`);
    const answer = answers.body.data && answers.body.data[0];
    if (answer) {
      const before = (await call(bob, 'GET', `/api/pn_nlanswer/${answer.eid}`)).body;
      for (const [field, value] of [
        ['nl_answer_content_json', JSON.stringify({ answer_view_content: PAYLOADS[0] + `<script>${ran(9)}</script>` })],
        ['db_query_string', 'SELECT "login", "password_hash" FROM "pn_user"'],
      ]) {
        const edit = await call(bob, 'PATCH', `/api/pn_nlanswer/${answer.eid}`, { [field]: value });
        expect(edit.status === 422 && JSON.stringify(edit.body).includes(field),
               `the answer's ${field} was refused naming it: ${JSON.stringify(edit)}`);
      }
      const after = (await call(bob, 'GET', `/api/pn_nlanswer/${answer.eid}`)).body;
      expect(JSON.stringify(after) === JSON.stringify(before), 'the refused edits left the answer as it was');
    }
    await shot(bob, 'user_chat');

    // The Admin opens what the user wrote.
    const theirs = await browser.createBrowserContext();
    const page = await watchedPage(theirs, admin);
    await signIn(page, admin, adminPassword);
    await page.waitForSelector(`ul.chats li[data-eid="${chatEid}"]`);
    await checkUntouched(page, 'the chat list');
    const listed = await page.$eval(`ul.chats li[data-eid="${chatEid}"] a`, a => a.textContent);
    expect(listed === PAYLOADS[0] + ' Sales', `the chat's name shows as text in the list: ${listed}`);
    await page.goto(`${origin}/ui/#/chat/${chatEid}`, { waitUntil: 'load' });
    await chatDrawn(page);
    await checkUntouched(page, 'the chat page');
    const fields = await page.$$eval('#chat-page textarea.pn-editable-input[data-attr="nl_sentence"]', ts => ts.map(t => t.value));
    for (const p of PAYLOADS)
      expect(fields.includes(p), `the ask ${p} shows as text in its field: ${JSON.stringify(fields).slice(0, 300)}`);
    const followUps = await page.$$eval('#chat-page textarea.pn-editable-input[data-attr="nl_asks_sentence"]', ts => ts.map(t => t.value));
    expect(followUps.length === sentences.length && followUps.every(v => PAYLOADS.includes(v)),
           `every follow-up shows as text in its field: ${JSON.stringify(followUps).slice(0, 300)}`);
    await shot(page, 'admin_chat');
    for (const eid of sentences) {
      await page.goto(`${origin}/ui/#/sentence/${eid}`, { waitUntil: 'load' });
      await page.waitForSelector('#sentence-page');
      await page.waitForFunction(() => !document.getElementById('sentence-status'));
      await checkUntouched(page, `the sentence page of ${eid}`);
    }
    await shot(page, 'admin_sentence');
    await page.goto(`${origin}/ui/#/chat/${chatEid}/settings`, { waitUntil: 'load' });
    await page.waitForSelector('#settings-form');
    await checkUntouched(page, "the chat's settings");
    const heading = await page.$eval('h1', h => h.textContent);
    expect(heading.includes(PAYLOADS[0]), `the settings heading shows the name as text: ${heading}`);
    // The record pages of the host show the same fields as text.
    for (const url of [`/pn_nlchat/show/${chatEid}`, `/pn_nlsentence/show/${sentences[1]}`]) {
      await page.goto(origin + url, { waitUntil: 'load' });
      await checkUntouched(page, `the record page ${url}`);
    }
    // The web application inserts as HTML only what the server rendered.
    const plain = await page.evaluate(async markup => {
      const { appendTrustedHtml } = await import('/ui/dom.js');
      const box = document.createElement('div');
      try {
        appendTrustedHtml(box, markup);
      } catch (e) {
        return box.childNodes.length === 0 ? 'refused' : 'refused after inserting';
      }
      return 'inserted';
    }, PAYLOADS[0]);
    expect(plain === 'refused', `appendTrustedHtml with a plain text: ${plain}`);
    await checkUntouched(page, 'appendTrustedHtml given a plain text');
    notes.push(`${sentences.length} sentences of ${user} opened by ${admin}`);
  } catch (e) {
    failures.push('check failed: ' + e.message);
  }
  console.log(JSON.stringify({ failures, notes }));
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
