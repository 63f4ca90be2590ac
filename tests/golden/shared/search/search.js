/* Corvane search: finds declarations by name. The index, search-index.js,
   is loaded the first time the field gets the focus, by a script element,
   so that it works from files on disk as well as from a server. */
(function () {
  "use strict";

  var MAX_HITS = 50;
  var field = document.getElementById("CorvaneSearch");
  if (!field || !document.createElement) return;

  var index = null;      // {names, lowerNames, kinds, owners, targets}
  var loading = false;
  var box = null;        // the list of matches under the field
  var links = [];        // its links, in order
  var active = -1;       // the highlighted one

  // ---- the index ----

  function load() {
    if (index || loading) return;
    loading = true;
    var script = document.createElement("script");
    script.src = "search-index.js";
    script.onerror = function () { loading = false; };
    document.getElementsByTagName("head")[0].appendChild(script);
  }

  // Called by search-index.js. Entries are "kind|owner|page|anchor|name",
  // one a line, sorted by name: kind, owner and page are numbers into the
  // tables, the anchor may be empty, and the name is the rest of the line.
  window.CorvaneSearchIndex = function (data) {
    var lines = data.entries ? data.entries.split("\n") : [];
    var count = lines.length;
    var names = new Array(count), lowerNames = new Array(count);
    var kinds = new Array(count), owners = new Array(count), targets = new Array(count);
    for (var i = 0; i < count; i++) {
      var line = lines[i], fields = [], start = 0;
      for (var f = 0; f < 4; f++) {
        var bar = line.indexOf("|", start);
        fields.push(line.substring(start, bar));
        start = bar + 1;
      }
      names[i] = line.substring(start);
      lowerNames[i] = names[i].toLowerCase();
      kinds[i] = data.kinds[+fields[0]];
      owners[i] = fields[1] === "" ? "" : data.owners[+fields[1]];
      targets[i] = data.pages[+fields[2]] + (fields[3] === "" ? "" : "#" + fields[3]);
    }
    var starts = new Array(count), offset = 0;
    for (var n = 0; n < count; n++) {
      starts[n] = offset;
      offset += lowerNames[n].length + 1;
    }
    index = {names: names, lowerNames: lowerNames, text: lowerNames.join("\n"), starts: starts,
             kinds: kinds, owners: owners, targets: targets};
    loading = false;
    if (document.activeElement === field && field.value !== "") update();
  };

  // ---- matching ----

  function isUpper(c) { return c >= "A" && c <= "Z"; }
  function isLower(c) { return c >= "a" && c <= "z"; }
  function isDigit(c) { return c >= "0" && c <= "9"; }
  function isWordChar(c) { return isUpper(c) || isLower(c) || isDigit(c) || c > "\u007f"; }

  // True when a word of `name` begins at `at`: after a character that is no
  // letter or digit, at a capital after a small letter or digit, at the
  // capital that begins a word after a run of capitals ("HTMLParser"), at a
  // digit after a letter.
  function beginsWord(name, at) {
    if (at === 0) return true;
    var before = name.charAt(at - 1), here = name.charAt(at);
    if (!isWordChar(before)) return true;
    if (isUpper(here)) {
      if (isLower(before) || isDigit(before)) return true;
      if (isUpper(before) && isLower(name.charAt(at + 1))) return true;
      return false;
    }
    return isDigit(here) && !isDigit(before);
  }

  // The first MAX_HITS entries in rank order: the name itself, names that
  // begin with the query, names with a word that begins with it, the rest.
  // The index is sorted by name, so each rank's entries come in name order.
  // The lower-case names are searched as one text, one line each, so that
  // names without the query cost nothing; once the better ranks hold
  // MAX_HITS entries, a worse rank is not looked for any more.
  function find(query) {
    var exact = [], prefix = [], word = [], rest = [];
    var names = index.names, lowerNames = index.lowerNames, text = index.text, starts = index.starts;
    var count = names.length, entry = 0;
    query = query.toLowerCase();
    if (query.indexOf("\n") >= 0) return [];
    for (var found = text.indexOf(query); found >= 0;) {
      while (entry + 1 < count && starts[entry + 1] <= found) entry++;
      var lowerName = lowerNames[entry], at = found - starts[entry];
      if (at === 0) {
        if (lowerName.length === query.length) exact.push(entry);
        else if (prefix.length < MAX_HITS) prefix.push(entry);
      } else {
        var better = exact.length + prefix.length;
        if (better < MAX_HITS) {
          var inWord = false;
          for (; at >= 0 && !inWord; at = lowerName.indexOf(query, at + 1)) inWord = beginsWord(names[entry], at);
          if (inWord) {
            if (word.length < MAX_HITS) word.push(entry);
          } else if (better + word.length < MAX_HITS && rest.length < MAX_HITS) {
            rest.push(entry);
          }
        }
      }
      found = text.indexOf(query, starts[entry] + lowerName.length + 1);
    }
    return exact.concat(prefix, word, rest).slice(0, MAX_HITS);
  }

  // ---- the list under the field ----

  function addStyle() {
    var style = document.createElement("style");
    style.type = "text/css";
    style.appendChild(document.createTextNode(
      "#CorvaneSearchHits { position: absolute; z-index: 100; background: #FFFFFF;" +
      " border: 1px solid #9999CC; margin: 0; padding: 0; list-style: none;" +
      " max-height: 24em; overflow-y: auto; min-width: 20em; text-align: left;" +
      " font-family: Arial, Helvetica, sans-serif; font-size: small }\n" +
      "#CorvaneSearchHits a { display: block; padding: 2px 6px; color: #000000;" +
      " text-decoration: none; white-space: nowrap }\n" +
      "#CorvaneSearchHits a.Active { background: #CCCCFF }\n" +
      "#CorvaneSearchHits .Kind, #CorvaneSearchHits .Owner { color: #555555 }\n"));
    document.getElementsByTagName("head")[0].appendChild(style);
  }

  function close() {
    if (box) box.style.display = "none";
    links = [];
    active = -1;
  }

  function show(hits) {
    if (hits.length === 0) { close(); return; }
    // Where the field is, read before the page changes: one layout, not two.
    var rect = field.getBoundingClientRect();
    var root = document.documentElement;
    var scrollX = window.pageXOffset || root.scrollLeft;
    var scrollY = window.pageYOffset || root.scrollTop;
    var width = root.clientWidth;
    if (!box) {
      addStyle();
      box = document.createElement("ul");
      box.id = "CorvaneSearchHits";
      document.body.appendChild(box);
    }
    var rows = document.createDocumentFragment();
    links = [];
    active = -1;
    for (var h = 0; h < hits.length; h++) {
      var i = hits[h];
      var item = document.createElement("li");
      var link = document.createElement("a");
      link.href = index.targets[i];
      var name = document.createElement("b");
      name.className = "Name";
      name.appendChild(document.createTextNode(index.names[i]));
      link.appendChild(name);
      var kind = document.createElement("span");
      kind.className = "Kind";
      kind.appendChild(document.createTextNode(" " + index.kinds[i]));
      link.appendChild(kind);
      if (index.owners[i] !== "") {
        var owner = document.createElement("span");
        owner.className = "Owner";
        owner.appendChild(document.createTextNode(" \u2013 " + index.owners[i]));
        link.appendChild(owner);
      }
      item.appendChild(link);
      rows.appendChild(item);
      links.push(link);
    }
    while (box.firstChild) box.removeChild(box.firstChild);
    box.appendChild(rows);
    box.style.top = (rect.bottom + scrollY) + "px";
    box.style.right = Math.max(0, width - rect.right - scrollX) + "px";
    box.style.display = "block";
  }

  function highlight(next) {
    if (links.length === 0) return;
    if (active >= 0) links[active].className = "";
    active = (next + links.length) % links.length;
    links[active].className = "Active";
    if (links[active].scrollIntoView) links[active].scrollIntoView({block: "nearest"});
  }

  function update() {
    if (!index) { load(); return; }
    var query = field.value.replace(/^\s+|\s+$/g, "");
    if (query === "") { close(); return; }
    show(find(query));
  }

  // ---- events ----

  field.addEventListener("focus", function () { load(); if (field.value !== "") update(); });
  field.addEventListener("input", update);
  field.addEventListener("keydown", function (event) {
    var key = event.key;
    if (key === "ArrowDown" || key === "Down") { highlight(active + 1); event.preventDefault(); }
    else if (key === "ArrowUp" || key === "Up") { highlight(active - 1); event.preventDefault(); }
    else if (key === "Enter") {
      if (links.length > 0) window.location.href = links[active >= 0 ? active : 0].href;
      event.preventDefault();
    } else if (key === "Escape" || key === "Esc") { close(); event.preventDefault(); }
  });
  document.addEventListener("mousedown", function (event) {
    if (box && event.target !== field && !box.contains(event.target)) close();
  });
})();
