// Reads a chat's answer page as it streams and draws each block as soon as
// it is whole. The page is cut into pieces by its block markers (HTML
// comments): a piece is drawn once the marker after it has arrived, so no
// half element is ever inserted, and the scripts of a piece (charts) run
// when it is drawn.
import { appendTrustedHtml, el, RenderedHtml } from './dom.js';

const MARKER = /<!--(stream_start|pn-stream-error|pn-nlchat-sentences:[\d,]*|pn-sentence:(\d*):(start|end)|pn-sentence-answer:(\d*):(start|end))-->/g;

export class PageDrawer {
  // `decorate(block, eid)` adds the application's controls to a new sentence block.
  constructor(root, decorate) {
    this.root = root;
    this.decorate = decorate;
    this.target = root;
    this.buffer = '';
  }

  push(text) {
    this.buffer += text;
    let consumed = 0;
    MARKER.lastIndex = 0;
    for (let m; (m = MARKER.exec(this.buffer));) {
      this.draw(this.buffer.slice(consumed, m.index));
      this.marker(m);
      consumed = MARKER.lastIndex;
    }
    this.buffer = this.buffer.slice(consumed);
  }

  finish() {
    this.draw(this.buffer);
    this.buffer = '';
  }

  // The pieces are the server's answer page, read from its stream.
  draw(html) {
    if (html.trim()) appendTrustedHtml(this.target, new RenderedHtml(html));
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
  for (;;) {
    const { value, done } = await reader.read();
    if (done) break;
    drawer.push(decoder.decode(value, { stream: true }));
  }
  drawer.push(decoder.decode());
  drawer.finish();
}
