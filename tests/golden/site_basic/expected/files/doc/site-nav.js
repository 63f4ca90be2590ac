CorvaneNav({"units":[
["Helpers",""],
["Widgets","","cEWidget","iIDrawable","cTBorderWidget","cTWidget"]],
"phrases":{"noResults":"Nic nenalezeno","firstOf":"prvn\u00edch %1 z %2","copyLink":"Kop\u00edrovat odkaz","copied":"Odkaz zkop\u00edrov\u00e1n","theme":"Vzhled","light":"sv\u011btl\u00fd","dark":"tmav\u00fd","system":"podle syst\u00e9mu","keys":"Kl\u00e1vesov\u00e9 zkratky","keySearch":"hledat","keyMove":"pohyb ve v\u00fdsledc\u00edch","keyOpen":"otev\u0159\u00edt v\u00fdsledek","keyClose":"zav\u0159\u00edt","keyHelp":"tato n\u00e1pov\u011bda","onThisPage":"Na t\u00e9to str\u00e1nce","close":"Zav\u0159\u00edt","units":"Jednotky","menu":"Nab\u00eddka"}});
