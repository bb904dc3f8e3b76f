// Reads a chat's answer page as it streams and draws each block as soon as
// it is whole. The page is cut into pieces by its block markers (HTML
// comments): a piece is drawn once the marker after it has arrived, so no
// half element is ever inserted, and the scripts of a piece (charts) run
// when it is drawn. The browser paints the first piece before the next ones
// are drawn, and then at least every few frames: a page that arrives at once
// is otherwise shown only when the last of its pieces is drawn.
import { appendTrustedHtml, el, RenderedHtml } from './dom.js';

const MARKER = /<!--(stream_start|pn-stream-error|pn-nlchat-sentences:[\d,]*|pn-sentence:(\d*):(start|end)|pn-sentence-answer:(\d*):(start|end))-->/g;

export class PageDrawer {
  // `decorate(block, eid)` adds the application's controls to a new sentence block.
  constructor(root, decorate) {
    this.root = root;
    this.decorate = decorate;
    this.target = root;
    this.buffer = '';
    this.consumed = 0;  // how much of the buffer is drawn
    this.drawn = false;  // whether the last step drew something
  }

  push(text) {
    this.buffer += text;
    while (this.step()) { /* every whole piece */ }
    this.buffer = this.buffer.slice(this.consumed);
    this.consumed = 0;
  }

  // The same, awaiting `afterDraw()` after each piece that drew something.
  async feed(text, afterDraw) {
    this.buffer += text;
    while (this.step()) {
      if (!this.drawn) continue;
      this.drawn = false;
      await afterDraw();
    }
    this.buffer = this.buffer.slice(this.consumed);
    this.consumed = 0;
  }

  // Draws the piece before the next marker and applies the marker; false
  // when no marker is left in the buffer.
  step() {
    MARKER.lastIndex = this.consumed || 0;
    const m = MARKER.exec(this.buffer);
    if (!m) return false;
    this.draw(this.buffer.slice(this.consumed || 0, m.index));
    this.marker(m);
    this.consumed = MARKER.lastIndex;
    return true;
  }

  finish() {
    this.draw(this.buffer);
    this.buffer = '';
  }

  // The pieces are the server's answer page, read from its stream.
  draw(html) {
    if (!html.trim()) return;
    appendTrustedHtml(this.target, new RenderedHtml(html));
    this.drawn = true;
  }

  marker(m) {
    const [, , sentenceEid, sentenceEdge, answerEid, answerEdge] = m;
    if (m[1] === 'pn-stream-error') {
      this.target = this.root;
    } else if (sentenceEdge === 'start') {
      const block = el('section', { className: 'sentence-block', 'data-sentence-eid': sentenceEid });
      this.root.append(block);
      if (this.decorate) this.decorate(block, sentenceEid);
      this.target = block;
    } else if (sentenceEdge === 'end') {
      this.target = this.root;
    } else if (answerEdge === 'start') {
      const answer = el('div', { className: 'sentence-answer', 'data-answer-of': answerEid });
      this.target.append(answer);
      this.target = answer;
    } else if (answerEdge === 'end') {
      this.target = this.target.parentElement.closest('.sentence-block') || this.root;
    }
  }
}

// Resolves once the browser has painted what is drawn (or after 100 ms in a
// page that paints nothing, a hidden tab).
function painted() {
  return new Promise(resolve => {
    const timer = setTimeout(resolve, 100);
    requestAnimationFrame(() => setTimeout(() => { clearTimeout(timer); resolve(); }, 0));
  });
}

const PAINT_EVERY_MS = 50;

// Streams `url` into `drawer`; resolves when the page is complete.
export async function streamInto(url, drawer, signal) {
  const response = await fetch(url, { credentials: 'same-origin', signal });
  if (!response.ok) {
    let detail = response.statusText;
    try { detail = (await response.json()).detail; } catch { /* not JSON */ }
    const error = new Error(typeof detail === 'string' ? detail : JSON.stringify(detail));
    error.status = response.status;
    throw error;
  }
  const reader = response.body.getReader();
  const decoder = new TextDecoder();
  let paintedOnce = false;
  let lastPaint = performance.now();
  const paintNowAndThen = async () => {
    if (paintedOnce && performance.now() - lastPaint < PAINT_EVERY_MS) return;
    await painted();
    paintedOnce = true;
    lastPaint = performance.now();
  };
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    await drawer.feed(decoder.decode(value, { stream: true }), paintNowAndThen);
  }
  drawer.push(decoder.decode());
  drawer.finish();
}
