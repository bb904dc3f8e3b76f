// Opens chart HTML in headless Debian chromium and reports, per page, what a
// person would see: the console, page errors, dialogs, whether every chart
// container that is displayed holds a drawn plot, and a screenshot.
//   node check_pages.mjs pages BASE_URL SCREENSHOT_DIR NAME...
//     loads each BASE_URL/NAME as a document of its own;
//   node check_pages.mjs fragments BASE_URL SCREENSHOT_DIR NAME...
//     loads BASE_URL/shell.html once and, as an answer page does, inserts each
//     BASE_URL/NAME fragment into it in turn and runs its inline scripts (the
//     chart library, requested by the first chart's loader, is loaded once).
// Prints one JSON array (one object per page) on standard output.
import puppeteer from 'puppeteer-core';

const [mode, baseUrl, screenshotDir, ...names] = process.argv.slice(2);
const browser = await puppeteer.launch({
  executablePath: process.env.ZEMBROTA_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  // Software WebGL for the 3-D charts; no sandbox as tests may run as root.
  args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});

// Requests that leave this machine's test server (the page may fetch only
// from the origin it came from).
function isForeign(url) {
  return !(url.startsWith('data:') || url.startsWith('about:') || url.startsWith(new URL(baseUrl).origin + '/'));
}

function watch(page, result) {
  result.foreignUrls = [];
  page.on('request', (r) => { if (isForeign(r.url())) result.foreignUrls.push(r.url()); });
  page.on('console', (msg) => result.console.push({type: msg.type(), text: msg.text()}));
  page.on('response', (r) => { if (r.status() >= 400) result.failedUrls.push(`${r.status()} ${r.url()}`); });
  page.on('pageerror', (err) => result.pageErrors.push(String(err)));
  page.on('dialog', async (dialog) => { result.dialogs += 1; await dialog.dismiss(); });
}

async function inspect(page, result) {
  try {
    // Every chart container that is displayed; one that is not (a card's
    // back) is drawn when it first is.
    await page.waitForFunction(() => {
      const divs = [...document.querySelectorAll('.plotly-graph-div')].filter((d) => d.getClientRects().length > 0);
      return divs.length > 0 && divs.every((d) => d._fullLayout && d.querySelector('.main-svg'));
    }, {timeout: 60000, polling: 100});
  } catch (e) {
    result.timedOut = true;
  }
  // The loader's size check warns 800 ms after a chart was drawn.
  await new Promise((resolve) => setTimeout(resolve, 1000));
  result.containers = await page.evaluate(() => [...document.querySelectorAll('.plotly-graph-div')].map((d) => ({
    id: d.id,
    shown: d.getClientRects().length > 0,
    traces: d._fullData ? d._fullData.length : 0,
    svgNodes: d.querySelectorAll('svg *').length,
    glCanvases: d.querySelectorAll('canvas').length,
    height: d.clientHeight,
    text: d.textContent,
  })));
  result.pwned = await page.evaluate(() => window.__pwned === 1);
  result.libraryScripts = await page.evaluate(() => document.querySelectorAll('script[data-pn-plotly-loader="1"]').length);
  await page.screenshot({path: `${screenshotDir}/${result.name.replace(/[^A-Za-z0-9_.-]/g, '_')}.png`, fullPage: true});
}

const results = [];
try {
  if (mode === 'pages') {
    for (const name of names) {
      const page = await browser.newPage();
      await page.setViewport({width: 1100, height: 900});
      const result = {name, console: [], pageErrors: [], failedUrls: [], dialogs: 0, containers: [], timedOut: false};
      watch(page, result);
      await page.goto(`${baseUrl}/${name}`, {waitUntil: 'load', timeout: 120000});
      await inspect(page, result);
      await page.close();
      results.push(result);
    }
  } else {
    const page = await browser.newPage();
    await page.setViewport({width: 1100, height: 900});
    let result = null;
    page.on('console', (msg) => result && result.console.push({type: msg.type(), text: msg.text()}));
    page.on('pageerror', (err) => result && result.pageErrors.push(String(err)));
    page.on('response', (r) => { if (result && r.status() >= 400) result.failedUrls.push(`${r.status()} ${r.url()}`); });
    page.on('dialog', async (dialog) => { if (result) result.dialogs += 1; await dialog.dismiss(); });
    await page.goto(`${baseUrl}/shell.html`, {waitUntil: 'load'});
    for (const name of names) {
      result = {name, console: [], pageErrors: [], failedUrls: [], dialogs: 0, containers: [], timedOut: false};
      const html = await (await fetch(`${baseUrl}/${name}`)).text();
      await page.evaluate((fragment) => {
        for (const d of document.querySelectorAll('.plotly-graph-div')) window.Plotly && window.Plotly.purge(d);
        const holder = document.getElementById('answer');
        holder.innerHTML = fragment;
        // Scripts set through innerHTML do not run: run the inline ones as
        // the page's fragment loader does; the library comes once, through
        // the chart loaders.
        for (const old of [...holder.querySelectorAll('script')]) {
          if (old.src) { old.remove(); continue; }
          const s = document.createElement('script');
          for (const a of old.attributes) s.setAttribute(a.name, a.value);
          s.textContent = old.textContent;
          old.replaceWith(s);
        }
      }, html);
      await inspect(page, result);
      results.push(result);
    }
    await page.close();
  }
} finally {
  await browser.close();
}
process.stdout.write(JSON.stringify(results));
