// What a person does on the chat pages, as the browser tests share it:
// making a chat, waiting until its page is drawn, asking in it.
'use strict';

// Resolves once the chat page has drawn all it was answering.
async function idle(page) {
  await page.waitForFunction(() => { const s = document.getElementById('chat-status'); return s && s.textContent === ''; });
}

// Makes a chat named `name` from the chats page and opens it; its eid.
async function newChat(page, origin, name) {
  await page.goto(origin + '/ui/#/chats');
  await page.waitForSelector('#new-chat');
  await page.type('#new-chat-name', name);
  await page.click('#new-chat button');
  // The page of the chat before may still stand while the new one's address
  // is being set: wait for the address, then for its page.
  await page.waitForFunction(() => /#\/chat\/\d+/.test(location.hash));
  await page.waitForSelector('#chat-page');
  await idle(page);
  return Number(page.url().match(/#\/chat\/(\d+)/)[1]);
}

// Asks `text` in the chat shown and waits for its answer; the selector of
// the new sentence's block.
async function ask(page, text) {
  const before = await page.$$eval('.sentence-answer', as => as.length);
  await page.waitForFunction(() => { const b = document.getElementById('ask-send'); return b && !b.disabled; });
  await page.type('#ask', text);
  await page.keyboard.press('Enter');
  await page.waitForFunction(n => document.querySelectorAll('.sentence-answer').length === n &&
                                  document.getElementById('chat-status').textContent === '', {}, before + 1);
  return '.sentence-block:last-of-type';
}

module.exports = { idle, newChat, ask };
