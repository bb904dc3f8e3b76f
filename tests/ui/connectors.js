// Drives a registered connector end to end in headless chromium: the Admin
// registers a SQLite connector with a password; a user finds it in the chat
// scope picker, whose texts say plainly what each list restricts, adds it,
// saves the scope and asks about a table only that database has: the answer
// shows the count sqlite3 gives, and its card names the connector, never its
// file. An ask about the application's own data is answered from the
// application's own database, as the scope page says, and so it is again
// when the page replays the stored answers. A card the reporting server
// would save tells the user that the card service is not configured, and only
// the Admin which setting is missing. The same in Spanish. No response the
// browser receives holds the password. Prints {failures, notes}; exits 1 on
// failures.
//   node connectors.js <origin> <admin> <admin password> <user> <user password> <screenshot folder>
//        <connector database file> <connector password> <ask> <expected count>
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');
const steps = require('./chat_steps');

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

// The texts each language shows and asks.
const TEXTS = {
  en: {
    connectorsHint: /Besides the application's own database, the chat answers only from the connectors chosen here/,
    modulesHint: /The application's own database answers only with the data of the modules chosen here/,
    from: 'Answered from this database: ', own: "Application's own Database",
    hostAsk: 'how many customers are there?', card: 'make a card of the customers',
    notConfigured: 'the card service is not configured',
  },
  es: {
    connectorsHint: /Además de la base de datos propia de la aplicación, el chat responde solo desde los conectores elegidos aquí/,
    modulesHint: /La base de datos propia de la aplicación responde solo con los datos de los módulos elegidos aquí/,
    from: 'Respondido desde esta base de datos: ', own: 'Base de datos propia de la aplicación',
    hostAsk: '¿cuántos clientes hay?', card: 'crea una tarjeta de los clientes',
    notConfigured: 'el servicio de tarjetas no está configurado',
  },
};

const newChat = (page, name) => steps.newChat(page, origin, name);

// Asks `text` in the chat shown; the new answer's front or back (its text).
async function askAndRead(page, text, side) {
  const block = await steps.ask(page, text);
  return page.$eval(`${block} .sentence-answer .${side}`, e => e.textContent);
}

// The database each answer shown says it was answered from, in page order.
const sources = (page, from) => page.$$eval('.sentence-answer', (as, from) => as.map(a => {
  const back = (a.querySelector('.back') || { textContent: '' }).textContent;
  const at = back.indexOf(from);
  return at < 0 ? '' : back.slice(at + from.length).split(/Confi|\n/)[0].trim();
}), from);

async function scopedChat(page, lang, connectorEid) {
  const t = TEXTS[lang];
  await newChat(page, `Workshop ${lang}`);
  await page.click('#chat-settings');
  await page.waitForSelector('#settings-form');
  const hints = await page.evaluate(() => ['scope-connectors-hint', 'scope-modules-hint']
    .map(id => (document.getElementById(id) || { textContent: '' }).textContent));
  expect(t.connectorsHint.test(hints[0]), `${lang}: the connectors' list says the application's own database answers too: "${hints[0]}"`);
  expect(t.modulesHint.test(hints[1]), `${lang}: the modules' list says what it restricts: "${hints[1]}"`);
  await page.type('#connectors-search', 'WORK');
  await page.waitForSelector(`#connectors-options li[data-eid="${connectorEid}"] .add-connector`);
  await page.click(`#connectors-options li[data-eid="${connectorEid}"] .add-connector`);
  const chips = await page.$$eval('#scope-connectors .chip', cs => cs.map(c => c.firstChild.textContent));
  expect(JSON.stringify(chips) === JSON.stringify(['workshop']), `${lang}: the chosen connectors: ${chips}`);
  await page.click('#scope-save');
  await page.waitForFunction(() => /\d/.test(document.getElementById('message').textContent));
  await shot(page, `scope_${lang}`);
  await page.click('#back-to-chat');
  await page.waitForSelector('#ask');
  await steps.idle(page);

  // The connector's own table: its count, and the connector by its name.
  const front = await askAndRead(page, ask, 'front');
  expect(shows(front, expected), `${lang}: the ask is answered with ${expected}: ${front.slice(0, 400)}`);
  const html = await page.content();
  expect(!html.includes(path.basename(file)), `${lang}: the page shows the connector's file`);

  // The application's own data, from the application's own database.
  await askAndRead(page, t.hostAsk, 'back');
  // A card for the reporting server: not configured, and nothing of which setting.
  const card = await askAndRead(page, t.card, 'front');
  expect(card.includes(t.notConfigured) && !/metabase/i.test(card), `${lang}: the card service failure as the user reads it: ${card.slice(0, 300)}`);
  await shot(page, `answers_${lang}`);
  const answered = await sources(page, t.from);
  expect(answered[0] === 'workshop' && answered[1] === t.own,
         `${lang}: the answers name their databases: ${JSON.stringify(answered)}`);

  // The page drawn again replays the stored answers, from the same databases.
  await page.reload();
  await page.waitForSelector('#chat-page .sentence-answer');
  await page.waitForFunction(n => document.querySelectorAll('.sentence-answer').length === n &&
                                  document.getElementById('chat-status').textContent === '', {}, answered.length);
  const replayed = await sources(page, t.from);
  expect(JSON.stringify(replayed) === JSON.stringify(answered),
         `${lang}: replayed from ${JSON.stringify(replayed)}, answered from ${JSON.stringify(answered)}`);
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

    // A user scopes a chat to it and asks, in English and then in Spanish.
    const page = await watchedPage(browser);
    await signIn(page, user, userPassword);
    for (const lang of ['en', 'es']) {
      if (lang === 'es') {
        await page.select('#lang', 'es');
        await page.waitForFunction(() => document.getElementById('sign-out').textContent === 'Cerrar sesión');
      }
      await scopedChat(page, lang, created.body.eid);
    }

    // The Admin is told which setting the card service lacks.
    const adminAgain = await watchedPage(browser);
    await signIn(adminAgain, admin, adminPassword);
    await newChat(adminAgain, 'Cards');
    const front = await askAndRead(adminAgain, TEXTS.en.card, 'front');
    expect(/ZEMBROTA_METABASE_PASSWORD|\[metabase\]/.test(front), `the Admin is told the missing setting: ${front.slice(0, 300)}`);
  } catch (e) {
    failures.push('check failed: ' + e.message);
  }
  console.log(JSON.stringify({ failures, notes }));
  await browser.close();
  process.exit(failures.length ? 1 : 0);
}

main().catch(e => { console.error(e); process.exit(2); });
