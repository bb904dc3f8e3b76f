(function(){
  var __pnPlotIds = ["c1", "c2"];
  var __pnEnsurePlotly = function(){
    if (window.Plotly) return;
    var existing = document.querySelector('script[data-pn-plotly-loader="1"]');
    if (existing) return;
    var s = document.createElement('script');
    s.src = '/ext/zembrota/plotly.min.js';
    s.async = true;
    s.setAttribute('data-pn-plotly-loader', '1');
    document.head.appendChild(s);
  };
  var __pnWarnZeroHeight = function(){
    if (!Array.isArray(__pnPlotIds) || __pnPlotIds.length === 0) return;
    setTimeout(function(){
      __pnPlotIds.forEach(function(plotId){
        var el = document.getElementById(plotId);
        if (!el) return;
        var h = el.clientHeight || el.offsetHeight || 0;
        var w = el.clientWidth || el.offsetWidth || 0;
        if (h <= 0 || w <= 0) {
          console.warn('[PN Plotly] zero-sized container after init:', plotId, {width:w, height:h});
          return;
        }
        if (!el.querySelector('.svg-container, canvas, svg')) {
          console.warn('[PN Plotly] container has size but no rendered plot nodes:', plotId);
        }
      });
    }, 800);
  };
  var __pnPlotlyRun = function(){
Plotly.newPlot('c2', [], {});
if (document.getElementById("c1")) {Plotly.newPlot("c1", [], {});}
  };
  __pnEnsurePlotly();
  if (window.Plotly && (document.getElementById("c1") && document.getElementById("c2"))) { __pnPlotlyRun(); __pnWarnZeroHeight(); return; }
  var __pnPlotlyTries = 0;
  var __pnPlotlyTimer = setInterval(function(){
    __pnEnsurePlotly();
    if (window.Plotly && (document.getElementById("c1") && document.getElementById("c2"))) {
      clearInterval(__pnPlotlyTimer);
      __pnPlotlyRun();
      __pnWarnZeroHeight();
    } else if (++__pnPlotlyTries > 40) {
      clearInterval(__pnPlotlyTimer);
      console.warn('[PN Plotly] init timed out waiting for Plotly or container ids:', __pnPlotIds);
    }
  }, 250);
})();