// A stored answer whose content was written into the database file itself
// (not through the application, which refuses it) runs no script when the
// chat is shown again, in headless chromium: the replayed content keeps its
// text and its harmless markup, and loses its scripts, event handlers and
// javascript: links.
//   node planted_answer.js prepare <origin> <admin> <password>
//     signs in, makes a chat with one ask, shows it (the answer is stored) and
//     prints {"chat": eid};
//   node planted_answer.js check <origin> <admin> <password> <chat> <screenshot folder>
//     shows the chat again and prints {failures, notes}; exits 1 on failures.
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

const [mode, origin, admin, password, chatEid, shotsDir] = process.argv.slice(2);
const failures = [];
const notes = [];
function expect(condition, message) { if (!condition) failures.push(message); }

async function signIn(page) {
  await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
  await page.type('#pn-signin input[name=login]', admin);
  await page.type('#pn-signin input[name=password]', password);
  await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
  await page.waitForSelector('#new-chat');
}

async function call(page, method, url, body) {
  return page.evaluate(async (method, url, body) => {
    const r = await fetch(url, { method, headers: { 'Content-Type': 'application/json' },
                                 body: body === undefined ? undefined : JSON.stringify(body) });
    return { status: r.status, body: await r.json().catch(() => null) };
  }, method, url, body);
}

async function chatDrawn(page, eid) {
  await page.goto(`${origin}/ui/#/chat/${eid}`, { waitUntil: 'load' });
  await page.waitForSelector('#chat-page');
  await page.waitForFunction(() => {
    const s = document.getElementById('chat-status');
    return s && s.textContent === '' && document.querySelectorAll('.sentence-block .sentence-answer').length > 0;
  });
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    headless: true,
  });
  try {
    const page = await browser.newPage();
    page.setDefaultTimeout(90000);
    page.on('pageerror', e => failures.push(`page error: ${e.message}`));
    page.on('dialog', d => { failures.push(`a dialog opened: ${d.message()}`); d.dismiss(); });
    await signIn(page);
    if (mode === 'prepare') {
      const chat = await call(page, 'POST', '/api/pn_nlchat', { nl_chat_name: 'planted' });
      expect(chat.status === 200, `the chat was made: ${JSON.stringify(chat)}`);
      const made = await call(page, 'POST', `/api/nlchat/${chat.body.eid}/nlsentence`, { nl_sentence: 'how many customers are there?' });
      expect(made.status === 200, `the sentence was made: ${made.status}`);
      await chatDrawn(page, chat.body.eid);
      console.log(JSON.stringify({ chat: chat.body.eid, failures }));
    } else {
      await chatDrawn(page, chatEid);
      await new Promise(resolve => setTimeout(resolve, 500));  // an image's error event comes after its load attempt
      const seen = await page.evaluate(() => ({
        pwned: window.__pwned || null,
        text: document.querySelector('.sentence-answer') ? document.querySelector('.sentence-answer').textContent : '',
        scripts: [...document.querySelectorAll('.sentence-answer script')].map(s => s.textContent).filter(t => t.includes('__pwned')).length,
        // Any attribute of the planted markup still holding its script.
        handlers: [...document.querySelectorAll('.sentence-answer *')]
          .filter(e => [...e.attributes].some(a => a.value.includes('__pwned'))).length,
        jsLinks: [...document.querySelectorAll('.sentence-answer a')].filter(a => /^\s*javascript:/i.test(a.getAttribute('href') || '')).length,
        table: document.querySelectorAll('.sentence-answer table.planted td').length,
      }));
      expect(seen.pwned === null, `the planted markup ran: ${JSON.stringify(seen.pwned)}`);
      expect(seen.scripts === 0 && seen.handlers === 0 && seen.jsLinks === 0, `planted script survived: ${JSON.stringify(seen)}`);
      expect(seen.text.includes('The planted answer text'), `the planted answer's text is shown: ${seen.text.slice(0, 300)}`);
      expect(seen.table === 2, `the planted answer's table is kept: ${JSON.stringify(seen)}`);
      await page.screenshot({ path: path.join(shotsDir, 'planted_answer.png'), fullPage: true });
      notes.push('the planted answer was replayed without its scripts');
      console.log(JSON.stringify({ failures, notes }));
    }
  } catch (e) {
    failures.push('check failed: ' + e.message);
    console.log(JSON.stringify({ failures, notes }));
  }
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
