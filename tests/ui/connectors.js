// Drives a registered connector end to end in headless chromium: the Admin
// registers a SQLite connector with a password; a user finds it in the chat
// scope picker, adds it, saves the scope and asks about a table only that
// database has; the answer shows the count sqlite3 gives. No response the
// browser receives holds the password. Prints {failures, notes}; exits 1 on failures.
//   node connectors.js <origin> <admin> <admin password> <user> <user password> <screenshot folder>
//        <connector database file> <connector password> <ask> <expected count>
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

const [origin, admin, adminPassword, user, userPassword, shotsDir, file, secret, ask, expected] = process.argv.slice(2);
const failures = [];
const notes = [];
function expect(condition, message) { if (!condition) failures.push(message); }
const shows = (text, count) => new RegExp(`(^|[^\\d.,])${count}([^\\d.,]|$)`).test(text);

async function shot(page, name) {
  await page.screenshot({ path: path.join(shotsDir, `connectors_${name}.png`), fullPage: true });
}

// A fresh page whose every response body is searched for the password.
async function watchedPage(browser) {
  const page = await browser.newPage();
  page.setDefaultTimeout(60000);
  await page.setViewport({ width: 1200, height: 900 });
  page.on('console', m => { if (m.type() === 'error') failures.push('console error: ' + m.text()); });
  page.on('pageerror', e => failures.push('page error: ' + e.message));
  page.on('response', async r => {
    try {
      const body = await r.text();
      if (body.includes(secret)) failures.push(`the password came back in ${r.url()}`);
    } catch (e) { /* a redirect or a body already gone */ }
  });
  return page;
}

async function signIn(page, login, password) {
  await page.goto(origin + '/login?next=/ui/', { waitUntil: 'load' });
  await page.type('#pn-signin input[name=login]', login);
  await page.type('#pn-signin input[name=password]', password);
  await Promise.all([page.waitForNavigation(), page.click('#pn-signin button')]);
  await page.waitForSelector('#new-chat');
}

async function main() {
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage'],
    headless: true,
  });
  try {
    // The Admin registers the connector.
    const adminPage = await watchedPage(browser);
    await signIn(adminPage, admin, adminPassword);
    const created = await adminPage.evaluate(async (file, secret) => {
      const r = await fetch('/api/pn_dbconnector', {
        method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify({ database_alias: 'workshop', database_server_type: 'sqlite', database_name: file,
                               database_user_name: 'reader', database_password: secret }),
      });
      return { status: r.status, body: await r.json() };
    }, file, secret);
    expect(created.status === 200 && created.body.database_password === '********',
           `the connector was created with its password masked: ${JSON.stringify(created)}`);
    const tested = await adminPage.evaluate(async eid =>
      (await fetch(`/api/dbconnector/${eid}/test-connection`, { method: 'POST' })).json(), created.body.eid);
    expect(tested.status === 'success', `the connection test: ${JSON.stringify(tested)}`);
    await adminPage.close();

    // A user scopes a chat to it and asks.
    const page = await watchedPage(browser);
    await signIn(page, user, userPassword);
    await page.type('#new-chat-name', 'Workshop');
    await page.click('#new-chat button');
    await page.waitForSelector('#chat-page');
    await page.click('#chat-settings');
    await page.waitForSelector('#settings-form');
    await page.type('#connectors-search', 'WORK');
    await page.waitForSelector(`#connectors-options li[data-eid="${created.body.eid}"] .add-connector`);
    await page.click(`#connectors-options li[data-eid="${created.body.eid}"] .add-connector`);
    const chips = await page.$$eval('#scope-connectors .chip', cs => cs.map(c => c.firstChild.textContent));
    expect(JSON.stringify(chips) === JSON.stringify(['workshop']), `the chosen connectors: ${chips}`);
    await page.click('#scope-save');
    await page.waitForFunction(() => /cleared/.test(document.getElementById('message').textContent));
    await shot(page, 'scope');
    await page.click('#back-to-chat');
    await page.waitForSelector('#ask');
    await page.type('#ask', ask);
    await page.click('#ask-send');
    await page.waitForFunction(() => document.querySelector('.sentence-answer') &&
                                     document.getElementById('chat-status').textContent === '');
    const answer = await page.$eval('#chat-page', e => e.innerText);
    expect(shows(answer, expected), `the ask is answered with ${expected}: ${answer.slice(0, 400)}`);
    await shot(page, 'answer');
  } catch (e) {
    failures.push('check failed: ' + e.message);
  }
  console.log(JSON.stringify({ failures, notes }));
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
