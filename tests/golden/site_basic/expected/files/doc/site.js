/* Corvane site: theme, sidebar, search, keys, copy links, source lines.
   Loaded in the head without "defer": the chosen theme is set before the
   first paint, the rest waits for the page. */
(function (w, d) {
  "use strict";
  var html = d.documentElement, KEY = "corvane-theme", THEMES = ["system", "light", "dark"];
  function saved() { try { return w.localStorage.getItem(KEY) || "system"; } catch (e) { return "system"; } }
  function apply(t) { if (t === "light" || t === "dark") html.setAttribute("data-theme", t); else html.removeAttribute("data-theme"); }
  apply(saved());
  html.className = html.className.replace(/\bnojs\b/, "hasjs");

  var T = {noResults: "No results", firstOf: "first %1 of %2", copyLink: "Copy link", copied: "Link copied",
           theme: "Theme", light: "light", dark: "dark", system: "system", keys: "Keyboard shortcuts",
           keySearch: "search", keyMove: "move through the results", keyOpen: "open the result", keyClose: "close",
           keyHelp: "this help", onThisPage: "On this page", close: "Close", units: "Units", menu: "Menu"};
  var base = "", MAX = 50;

  function el(tag, attrs, text) {
    var e = d.createElement(tag);
    for (var k in attrs) if (attrs.hasOwnProperty(k)) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.appendChild(d.createTextNode(text));
    return e;
  }
  function href(target) { return base + encodeURI(target); }
  function loadScript(name, failed) {
    var s = el("script", {src: base + name});
    if (failed) s.onerror = failed;
    d.head.appendChild(s);
  }

  /* ---- theme ---- */
  function themeButton() {
    var b = d.getElementById("theme");
    if (!b) return;
    function label() { var t = saved(); b.setAttribute("aria-label", T.theme + ": " + T[t]); b.title = T.theme + ": " + T[t]; }
    label();
    b.addEventListener("click", function () {
      var next = THEMES[(THEMES.indexOf(saved()) + 1) % THEMES.length];
      try { w.localStorage.setItem(KEY, next); } catch (e) {}
      apply(next); label();
    });
    b.relabel = label;
  }

  /* ---- sidebar ---- */
  var page = decodeURIComponent(location.pathname.replace(/^.*\//, ""));
  function unitTree(data) {
    var tree = d.getElementById("tree");
    if (!tree) return;
    var groups = [], byName = {}, current = null;
    for (var i = 0; i < data.length; i++) {
      var u = data[i], name = u[0], dot = name.lastIndexOf("."), g = dot < 0 ? "" : name.substring(0, dot);
      var unitPage = u[1] || name + ".html", here = unitPage === page;
      for (var t = 2; t < u.length && !here; t++) {
        var bar = u[t].indexOf("|");
        here = (bar < 0 ? u[t].substring(1) + ".html" : u[t].substring(bar + 1)) === page;
      }
      if (here) current = u;
      if (!byName.hasOwnProperty(g)) { byName[g] = {name: g, units: []}; groups.push(byName[g]); }
      byName[g].units.push(u);
    }
    function unitItem(u) {
      var li = el("li"), p = u[1] || u[0] + ".html", a = el("a", {href: href(p)}, u[0]);
      if (p === page) a.setAttribute("aria-current", "page");
      li.appendChild(a);
      if (u === current && u.length > 2) {
        var ul = el("ul");
        for (var t = 2; t < u.length; t++) {
          var bar = u[t].indexOf("|"), n = bar < 0 ? u[t].substring(1) : u[t].substring(1, bar);
          var tp = bar < 0 ? n + ".html" : u[t].substring(bar + 1), ta = el("a", {href: href(tp)}, n);
          if (tp === page) ta.setAttribute("aria-current", "page");
          ul.appendChild(el("li")).appendChild(ta);
        }
        li.appendChild(ul);
      }
      return li;
    }
    function fill(ul, units) { for (var k = 0; k < units.length; k++) ul.appendChild(unitItem(units[k])); }
    var top = el("ul");
    for (var j = 0; j < groups.length; j++) {
      var grp = groups[j];
      if (grp.name === "") { fill(top, grp.units); continue; }
      var det = el("details"), li = el("li"), sub = el("ul");
      det.appendChild(el("summary", {}, grp.name + ".*"));
      det.appendChild(sub);
      if (current && grp.units.indexOf(current) >= 0) { det.open = true; fill(sub, grp.units); }
      else det.addEventListener("toggle", (function (s, units) {
        return function () { if (!s.firstChild) fill(s, units); };
      })(sub, grp.units));
      li.appendChild(det);
      top.appendChild(li);
    }
    tree.appendChild(top);
    var mark = tree.querySelector("[aria-current]");
    if (mark && mark.scrollIntoView) mark.scrollIntoView({block: "nearest"});
  }
  function pageContents() {
    var side = d.getElementById("side"), kind = d.body.getAttribute("data-kind");
    if (!side || (kind !== "unit" && kind !== "type")) return;
    var sections = d.querySelectorAll("main > section[id]");
    if (!sections.length) return;
    side.appendChild(el("h2", {}, T.onThisPage));
    var top = el("ul");
    for (var i = 0; i < sections.length; i++) {
      var s = sections[i], h = s.querySelector("h2"), li = el("li");
      li.appendChild(el("a", {href: "#" + s.id}, h ? h.textContent : s.id));
      var entries = s.querySelectorAll("section.entry[id]");
      if (entries.length) {
        var ul = el("ul");
        for (var k = 0; k < entries.length; k++) {
          var h3 = entries[k].querySelector("h3");
          ul.appendChild(el("li")).appendChild(el("a", {href: "#" + entries[k].id}, h3 ? h3.textContent : entries[k].id));
        }
        li.appendChild(ul);
      }
      top.appendChild(li);
    }
    side.appendChild(top);
  }
  w.CorvaneNav = function (data) {
    for (var k in data.phrases) if (data.phrases.hasOwnProperty(k)) T[k] = data.phrases[k];
    var b = d.getElementById("theme");
    if (b && b.relabel) b.relabel();
    unitTree(data.units);
    pageContents();
  };
  function menu() {
    var b = d.getElementById("menu");
    if (!b) return;
    b.addEventListener("click", function () {
      var open = d.body.classList.toggle("menu-open");
      b.setAttribute("aria-expanded", open ? "true" : "false");
    });
  }
  function closeMenu() {
    var b = d.getElementById("menu");
    d.body.classList.remove("menu-open");
    if (b) b.setAttribute("aria-expanded", "false");
  }

  /* ---- search ---- */
  var q, box, index = null, loading = false, links = [], active = -1;
  function loadIndex() {
    if (index || loading) return;
    loading = true;
    loadScript("search-index.js", function () { loading = false; });
  }
  /* The letters a-z a name holds, one bit each: a query of one letter
     reads these bits, not the names. */
  function letters(s) {
    var m = 0;
    for (var i = 0; i < s.length; i++) {
      var c = s.charCodeAt(i) - 97;
      if (c >= 0 && c < 26) m |= 1 << c;
    }
    return m;
  }
  w.CorvaneSearchIndex = function (data) {
    var lines = data.entries ? data.entries.split("\n") : [], n = lines.length;
    var names = [], lower = [], kinds = [], owners = [], targets = [], at = 0;
    var starts = new Int32Array(n + 1), masks = new Int32Array(n), firsts = new Uint16Array(n);
    for (var i = 0; i < n; i++) {
      var f = lines[i].split("|");
      var name = f.slice(4).join("|"), lw = name.toLowerCase();
      names.push(name);
      lower.push(lw);
      masks[i] = letters(lw);
      firsts[i] = lw.charCodeAt(0);
      kinds.push(data.kinds[+f[0]]);
      owners.push(f[1] === "" ? "" : data.owners[+f[1]]);
      targets.push(data.pages[+f[2]] + (f[3] === "" ? "" : "#" + f[3]));
      starts[i] = at;
      at += lw.length + 1;
    }
    starts[n] = at;
    index = {names: names, lower: lower, text: lower.join("\n"), starts: starts, masks: masks, firsts: firsts,
             kinds: kinds, owners: owners, targets: targets};
    loading = false;
    if (q && q.value.replace(/\s+/g, "") !== "") update();
  };
  function isWord(c) { return /[A-Za-z0-9]/.test(c) || c > "\u007f"; }
  function beginsWord(name, at) {
    if (at === 0) return true;
    var b = name.charAt(at - 1), c = name.charAt(at);
    if (!isWord(b)) return true;
    if (c >= "A" && c <= "Z") return (b >= "a" && b <= "z") || (b >= "0" && b <= "9") ||
      (b >= "A" && b <= "Z" && /[a-z]/.test(name.charAt(at + 1)));
    return c >= "0" && c <= "9" && !(b >= "0" && b <= "9");
  }
  /* The entry whose text holds offset `found`, from `entry` on. */
  function entryAt(starts, entry, found) {
    if (starts[entry + 1] > found) return entry;
    var low = entry + 1, high = starts.length - 2;
    while (low < high) {
      var mid = (low + high + 1) >> 1;
      if (starts[mid] <= found) low = mid; else high = mid - 1;
    }
    return low;
  }
  /* Ranks: the name itself, names that begin with the query, names with a
     word that begins with it, the rest; each in name order. Every match
     is counted. */
  function rankOf(x, e, at, query, ranks) {
    if (at === 0) return x.lower[e].length === query.length ? 0 : 1;
    if (ranks[0].length + ranks[1].length + ranks[2].length < MAX) {
      for (var lw = x.lower[e]; at >= 0; at = lw.indexOf(query, at + 1)) if (beginsWord(x.names[e], at)) return 2;
    }
    return 3;
  }
  function find(query) {
    var ranks = [[], [], [], []], total = 0, x = index, count = x.firsts.length, rank;
    query = query.toLowerCase();
    var bit = query.length === 1 ? letters(query) : 0;
    if (bit) {
      /* One letter: matches are most names, told by their bits alone. */
      var first = query.charCodeAt(0), masks = x.masks, firsts = x.firsts;
      for (var e = 0; e < count; e++) {
        if ((masks[e] & bit) === 0) continue;
        total++;
        rank = firsts[e] === first ? rankOf(x, e, 0, query, ranks) :
          ranks[0].length + ranks[1].length + ranks[2].length < MAX ? rankOf(x, e, x.lower[e].indexOf(query), query, ranks) : 3;
        if (ranks[rank].length < MAX) ranks[rank].push(e);
      }
    } else {
      for (var found = x.text.indexOf(query), entry = 0; found >= 0;) {
        entry = entryAt(x.starts, entry, found);
        total++;
        rank = rankOf(x, entry, found - x.starts[entry], query, ranks);
        if (ranks[rank].length < MAX) ranks[rank].push(entry);
        found = x.text.indexOf(query, x.starts[entry + 1]);
      }
    }
    return {hits: ranks[0].concat(ranks[1], ranks[2], ranks[3]).slice(0, MAX), total: total};
  }
  function closeHits() { if (box) box.hidden = true; links = []; active = -1; }
  function show(result) {
    while (box.firstChild) box.removeChild(box.firstChild);
    links = []; active = -1;
    var info = result.total === 0 ? T.noResults : result.total > result.hits.length ?
      T.firstOf.replace("%1", result.hits.length).replace("%2", result.total) : "";
    box.appendChild(el("p", {id: "hitinfo", role: "status"}, info));
    if (result.hits.length) {
      var ul = el("ul");
      for (var i = 0; i < result.hits.length; i++) {
        var e = result.hits[i], a = el("a", {href: href(index.targets[e])});
        a.appendChild(el("b", {}, index.names[e]));
        a.appendChild(el("span", {"class": "kd"}, " " + index.kinds[e]));
        if (index.owners[e]) a.appendChild(el("span", {"class": "ow"}, " \u2013 " + index.owners[e]));
        ul.appendChild(el("li")).appendChild(a);
        links.push(a);
      }
      box.appendChild(ul);
    }
    box.hidden = false;
  }
  function update() {
    if (!index) { loadIndex(); return; }
    var query = q.value.replace(/^\s+|\s+$/g, "");
    if (query === "" || query.indexOf("\n") >= 0) { closeHits(); return; }
    show(find(query));
  }
  function move(step) {
    if (!links.length) return;
    if (active >= 0) links[active].className = "";
    active = (active + step + links.length) % links.length;
    links[active].className = "act";
    links[active].focus();
  }
  function search() {
    q = d.getElementById("q"); box = d.getElementById("hits");
    if (!q || !box) return;
    q.setAttribute("aria-controls", "hits");
    q.addEventListener("focus", loadIndex);
    q.addEventListener("input", update);
    q.addEventListener("keydown", function (ev) {
      if (ev.key === "ArrowDown") { active = -1; move(1); ev.preventDefault(); }
      else if (ev.key === "Enter") { if (links.length) location.href = links[0].href; ev.preventDefault(); }
      else if (ev.key === "Escape") { closeHits(); ev.preventDefault(); }
    });
    box.addEventListener("keydown", function (ev) {
      if (ev.key === "ArrowDown") { move(1); ev.preventDefault(); }
      else if (ev.key === "ArrowUp") { if (active <= 0) { closeActive(); q.focus(); } else move(-1); ev.preventDefault(); }
      else if (ev.key === "Escape") { closeHits(); q.focus(); ev.preventDefault(); }
    });
    d.addEventListener("click", function (ev) {
      if (!box.hidden && ev.target !== q && !box.contains(ev.target)) closeHits();
    });
  }
  function closeActive() { if (active >= 0) links[active].className = ""; active = -1; }

  /* ---- keys and their help ---- */
  var dialog = null;
  function help() {
    if (!dialog) {
      dialog = el("dialog", {id: "help", "aria-labelledby": "help-h"});
      dialog.appendChild(el("h2", {id: "help-h"}, T.keys));
      var dl = el("dl"), rows = [["/ s", T.keySearch], ["\u2193 \u2191", T.keyMove], ["Enter", T.keyOpen],
                                 ["Esc", T.keyClose], ["?", T.keyHelp]];
      for (var i = 0; i < rows.length; i++) {
        var dt = el("dt"), keys = rows[i][0].split(" ");
        for (var k = 0; k < keys.length; k++) { if (k) dt.appendChild(d.createTextNode(" ")); dt.appendChild(el("kbd", {}, keys[k])); }
        dl.appendChild(dt);
        dl.appendChild(el("dd", {}, rows[i][1]));
      }
      dialog.appendChild(dl);
      var close = el("button", {type: "button", "class": "btn"}, T.close);
      close.addEventListener("click", function () { dialog.close(); });
      dialog.appendChild(close);
      d.body.appendChild(dialog);
    }
    if (dialog.open) dialog.close(); else if (dialog.showModal) dialog.showModal(); else dialog.setAttribute("open", "");
  }
  function typing(t) { return t && (t.tagName === "INPUT" || t.tagName === "TEXTAREA" || t.tagName === "SELECT" || t.isContentEditable); }
  function keys() {
    var k = d.getElementById("keys");
    if (k) k.addEventListener("click", help);
    d.addEventListener("keydown", function (ev) {
      if (ev.ctrlKey || ev.metaKey || ev.altKey || typing(ev.target)) return;
      if ((ev.key === "/" || ev.key === "s") && q) { q.focus(); q.select(); ev.preventDefault(); }
      else if (ev.key === "?") { help(); ev.preventDefault(); }
      else if (ev.key === "Escape") { closeHits(); closeMenu(); }
    });
  }

  /* ---- copy buttons beside the permalinks ---- */
  function copyText(text, done) {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).then(done, function () { fallback(text); done(); });
    } else { fallback(text); done(); }
  }
  function fallback(text) {
    var t = el("textarea");
    t.value = text;
    d.body.appendChild(t); t.select();
    try { d.execCommand("copy"); } catch (e) {}
    d.body.removeChild(t);
  }
  function copyButtons() {
    var marks = d.querySelectorAll("a.pl");
    for (var i = 0; i < marks.length; i++) {
      var b = el("button", {type: "button", "class": "cp", "aria-label": T.copyLink + ": " + marks[i].textContent, title: T.copyLink});
      b.innerHTML = '<svg viewBox="0 0 16 16" aria-hidden="true" focusable="false"><path fill="currentColor" ' +
        'd="M5 2h7a2 2 0 0 1 2 2v7h-2V4H5zM2 6a2 2 0 0 1 2-2h5a2 2 0 0 1 2 2v6a2 2 0 0 1-2 2H4a2 2 0 0 1-2-2zm2 0v6h5V6z"/></svg>';
      b.setAttribute("data-href", marks[i].href);
      b.addEventListener("click", function () {
        var me = this;
        copyText(me.getAttribute("data-href"), function () { me.title = T.copied; me.setAttribute("aria-label", T.copied); });
      });
      marks[i].parentNode.parentNode.insertBefore(b, marks[i].parentNode.nextSibling);
    }
  }

  /* ---- source lines: #L10 and ranges #L10-L20 ---- */
  function lines() {
    if (d.body.getAttribute("data-kind") !== "source") return;
    var marked = [];
    function mark() {
      for (var i = 0; i < marked.length; i++) marked[i].className = "";
      marked = [];
      var m = /^#L(\d+)(?:-L(\d+))?$/.exec(location.hash);
      if (!m) return;
      var from = +m[1], to = m[2] ? +m[2] : from;
      if (to < from) { var t = from; from = to; to = t; }
      for (var n = from; n <= to && n - from < 100000; n++) {
        var line = d.getElementById("L" + n);
        if (!line) break;
        line.className = "hl";
        marked.push(line);
      }
      if (marked.length && m[2]) marked[0].scrollIntoView();
    }
    w.addEventListener("hashchange", mark);
    mark();
    /* A click on a line's number (drawn by the style sheet) makes the
       address point at that line. */
    var code = d.querySelector("pre.src");
    if (code) code.addEventListener("click", function (ev) {
      var line = ev.target;
      if (!line.id || line.parentNode.parentNode !== code) return;
      var n = getComputedStyle(line, "::before");
      if (ev.offsetX <= parseFloat(n.width) + parseFloat(n.paddingLeft) + parseFloat(n.paddingRight)) location.hash = "#" + line.id;
    });
  }

  /* After the next frame is painted: work the first sight of a page does
     not need waits for it. */
  function afterPaint(f) {
    if (w.requestAnimationFrame) w.requestAnimationFrame(function () { setTimeout(f, 0); }); else setTimeout(f, 0);
  }
  function start() {
    base = d.body.getAttribute("data-root") || "";
    themeButton(); menu(); search(); keys(); lines();
    afterPaint(function () { copyButtons(); loadScript("site-nav.js"); });
  }
  if (d.readyState === "loading") d.addEventListener("DOMContentLoaded", start); else start();
})(window, document);
