// Markup shown again from the database keeps what the renderers write and
// loses whatever could run.
#include <gtest/gtest.h>

#include "modules/nlp/platform/result_views/cards/stored_markup.h"

namespace {

using zembrota::result_views::sanitise_stored_markup;

// Each case is a pair of the markup given and the exact text expected back, so a change in how the
// sanitiser spells its output fails here as well as a change in what it lets through.
TEST(StoredMarkup, OnlyWhatTheRenderersWriteIsKept) {
  struct Case {
    const char* given;
    const char* kept;
  };
  // Kept elements are written anew: <br/> comes back as <br /> and a bare open as open="". A
  // refused attribute goes alone and its element stays, so a javascript: link ends as <a>j</a>.
  // The address is judged after decoding and without regard to case or leading blanks, as "
  // JaVa&#115;cript:" shows. Script and style lose their content, while a button loses only its
  // tags and leaves "b". The ~ in the raw string delimiters is needed because the texts themselves
  // contain )".
  const Case cases[] = {
      // What the renderers write passes as it is.
      {R"~(<p class="a">x &amp; y</p><table class="t"><tr><th colspan="2">h</th></tr><tr><td>1</td></tr></table>)~",
       R"~(<p class="a">x &amp; y</p><table class="t"><tr><th colspan="2">h</th></tr><tr><td>1</td></tr></table>)~"},
      {R"~(<a href="https://e.example/p?q=1" target="_blank">e</a><a href="/ui/#/chat/3">c</a><br/>)~",
       R"~(<a href="https://e.example/p?q=1" target="_blank">e</a><a href="/ui/#/chat/3">c</a><br />)~"},
      {R"~(<img src="data:image/png;base64,AAAA" alt="p"><details open><summary>s</summary>d</details>)~",
       R"~(<img src="data:image/png;base64,AAAA" alt="p"><details open=""><summary>s</summary>d</details>)~"},
      {R"~(<div data-pn-block="x" aria-label="l" style="color: red">d</div>)~",
       R"~(<div data-pn-block="x" aria-label="l" style="color: red">d</div>)~"},
      // What could run is dropped, with the content of elements that hold code.
      {"a<script>alert(1)</script>b", "ab"},
      {"a<SCRIPT type=text/javascript>alert(1)</SCRIPT >b", "ab"},
      {"a<style>body{background:url(//x)}</style>b", "ab"},
      {R"~(<img src=x onerror="alert(1)">)~", R"~(<img src="x">)~"},
      {R"~(<a href="javascript:alert(1)">j</a><a href=" JaVa&#115;cript:alert(1)">k</a>)~", "<a>j</a><a>k</a>"},
      {R"~(<a href="data:text/html,<script>alert(1)</script>">d</a>)~", "<a>d</a>"},
      {R"~(<img src="data:image/svg+xml,<svg onload=alert(1)>">)~", "<img>"},
      {R"~(<div style="background:url(javascript:alert(1))" onclick="alert(1)">d</div>)~", "<div>d</div>"},
      {R"~(<svg onload="alert(1)"><circle/></svg>t)~", "t"},
      {R"~(<iframe src="//e.example"></iframe><object data="x"></object><form action="/x"><input></form>t)~", "t"},
      {R"~(<input value="v"><button onclick="x()">b</button><link rel=stylesheet href=x><meta http-equiv=refresh>)~", "b"},
      {"<!-- <script>alert(1)</script> -->t<!doctype html><?xml x?>", "t"},
      // Quotes cannot end a kept value early; a stray "<" is text.
      {R"~(<span title='a"><script>alert(1)</script>'>s</span>)~", R"~(<span title="a&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;">s</span>)~"},
      {"1 < 2 and <3", "1 &lt; 2 and &lt;3"},
      {"<p unclosed", "&lt;p unclosed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    const std::string once = sanitise_stored_markup(c.given);
    EXPECT_EQ(once, c.kept);
    // Text that is already escaped must not be escaped twice: "1 &lt; 2" has to stay so and not
    // become "1 &amp;lt; 2".
    EXPECT_EQ(sanitise_stored_markup(once), once) << "sanitising the output again changes nothing";
  }
}

}  // namespace
