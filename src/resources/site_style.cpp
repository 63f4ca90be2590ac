// The style sheet of the documentation site (--site), written as site.css:
// system fonts only, light and dark colours (every text colour at least
// 4.5:1 against its background), a layout from 320 px wide up, print styles.
// The runs of entries and of summary rows of long pages are laid out only
// when they come near the screen (content-visibility), so that the first
// paint of a class of hundreds of members does not wait for all of them.
#include <string_view>

namespace resources {

extern const std::string_view kSiteStyle;
// Find stores this under "SITE_CSS" with substr(1), which drops the newline right after the
// opening delimiter, so site.css starts at its comment line. The dark palette is written twice:
// under prefers-color-scheme for a root without data-theme=light, and for data-theme=dark. This
// lets a theme set on the root element win over the system setting either way, so a new colour
// variable belongs in all three palette blocks. Below 60rem the sidebar turns into a hidden fixed
// drawer that menu-open shows, but under nojs it stays in the page flow. Print resets
// content-visibility to visible.
const std::string_view kSiteStyle = R"css(
/* Corvane site */
:root{--bg:#fff;--fg:#1f2328;--mut:#57606a;--a:#0a4fc2;--bd:#d0d7de;--cb:#f6f8fa;--bar:#f6f8fa;--sel:#dbe8fd;--hl:#fff6c2;
--k:#a3153d;--l:#116329;--n:#6b35c0;--t:#0a4fc2;--g:#8a4100;--c:#57606a;--d:#7b3f00;--w:#9a3412;--ok:#116329;color-scheme:light}
@media (prefers-color-scheme:dark){:root:not([data-theme=light]){--bg:#0d1117;--fg:#e6edf3;--mut:#9aa4af;--a:#6cb6ff;--bd:#3d444d;
--cb:#161b22;--bar:#161b22;--sel:#1f3a5f;--hl:#3a3212;--k:#ff8c85;--l:#7ee787;--n:#d2a8ff;--t:#6cb6ff;--g:#ffb366;--c:#9aa4af;
--d:#e3b341;--w:#ffa657;--ok:#7ee787;color-scheme:dark}}
:root[data-theme=dark]{--bg:#0d1117;--fg:#e6edf3;--mut:#9aa4af;--a:#6cb6ff;--bd:#3d444d;--cb:#161b22;--bar:#161b22;--sel:#1f3a5f;
--hl:#3a3212;--k:#ff8c85;--l:#7ee787;--n:#d2a8ff;--t:#6cb6ff;--g:#ffb366;--c:#9aa4af;--d:#e3b341;--w:#ffa657;--ok:#7ee787;color-scheme:dark}
*{box-sizing:border-box}
html{font:16px/1.5 system-ui,-apple-system,"Segoe UI",Roboto,"Noto Sans",sans-serif;color:var(--fg);background:var(--bg);-webkit-text-size-adjust:100%}
body{margin:0;overflow-wrap:anywhere}
a{color:var(--a)}
code,pre,#q{font-family:ui-monospace,"SF Mono",Menlo,Consolas,"DejaVu Sans Mono",monospace;font-size:.9em}
.skip{position:absolute;left:-9999px;top:0}
.skip:focus{left:.5rem;top:.5rem;z-index:20;background:var(--bg);padding:.5rem 1rem;border:2px solid var(--a)}
.bar{position:sticky;top:0;z-index:10;display:flex;align-items:center;gap:.5rem;padding:.375rem .75rem;background:var(--bar);border-bottom:1px solid var(--bd)}
.home{margin-right:auto;font-weight:600;color:var(--fg);text-decoration:none;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;min-width:0;padding:.25rem 0}
.btn{min-width:2.25rem;min-height:2.25rem;border:1px solid var(--bd);border-radius:6px;background:var(--bg);color:var(--fg);font:inherit;cursor:pointer}
.search{position:relative;flex:0 1 22rem;min-width:4rem}
#q{width:100%;min-height:2.25rem;padding:.25rem .5rem;border:1px solid var(--bd);border-radius:6px;background:var(--bg);color:var(--fg)}
#hits{position:absolute;right:0;top:calc(100% + 4px);width:min(34rem,calc(100vw - 1.5rem));max-height:70vh;overflow:auto;background:var(--bg);
border:1px solid var(--bd);border-radius:6px;box-shadow:0 8px 24px rgba(0,0,0,.2);z-index:15}
#hits p{margin:0;padding:.375rem .75rem;color:var(--mut);font-size:.875rem}
#hits ul{list-style:none;margin:0;padding:0 0 .25rem}
#hits a{display:block;padding:.375rem .75rem;color:var(--fg);text-decoration:none}
#hits a:hover,#hits a:focus,#hits a.act{background:var(--sel);outline:none}
#hits .kd,#hits .ow{color:var(--fg);font-size:.875rem}
.nojs .js{display:none}
.wrap{display:flex;max-width:110rem;margin:0 auto}
#side{flex:0 0 18rem;position:sticky;top:3.1rem;align-self:flex-start;max-height:calc(100vh - 3.1rem);overflow:auto;padding:.75rem;border-right:1px solid var(--bd);font-size:.9375rem}
#side a{display:block;min-height:1.5rem;padding:.125rem .375rem;border-radius:4px;text-decoration:none;color:var(--fg)}
#side a:hover{background:var(--sel)}
#side a[aria-current]{background:var(--sel);font-weight:600}
#side ul{list-style:none;margin:0;padding:0 0 0 .75rem}
#side>div>ul{padding:0}
#side summary{min-height:1.5rem;padding:.125rem .25rem;cursor:pointer;color:var(--fg)}
#side h2{font-size:.8125rem;text-transform:uppercase;letter-spacing:.04em;color:var(--mut);margin:1rem .375rem .25rem}
#side .all{font-weight:600}
main{flex:1 1 auto;min-width:0;padding:1rem 1.5rem 3rem}
h1{font-size:1.75rem;margin:.5rem 0;line-height:1.25}
h2{font-size:1.35rem;margin:2rem 0 .75rem;padding-bottom:.25rem;border-bottom:1px solid var(--bd)}
h3{font-size:1.1rem;margin:0}
.kw{color:var(--mut);font-weight:400}
.crumbs ol{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;font-size:.875rem;color:var(--mut)}
.crumbs li+li::before{content:"\203A";padding:0 .4rem}
.eh{display:flex;flex-wrap:wrap;align-items:baseline;gap:.25rem .5rem}
.entry{margin:1.5rem 0;padding-top:.5rem;border-top:1px solid var(--bd);content-visibility:auto;contain-intrinsic-size:auto 9rem}
.er{margin:1.5rem 0;content-visibility:auto;contain-intrinsic-size:auto 225rem}.er>.entry{content-visibility:visible;display:flow-root}
.er>.entry:first-child{margin-top:0}.er>.entry:last-child{margin-bottom:0}
.pl{color:var(--fg);text-decoration:none}
.pl:hover{text-decoration:underline}
.b{display:inline-block;font-size:.75rem;line-height:1.2;padding:.125rem .375rem;border:1px solid currentColor;border-radius:1rem;color:var(--mut)}
.b.h{color:var(--w)}
.v-pub{color:var(--ok)}.v-pro{color:var(--g)}.v-pri{color:var(--k)}.v-pbl{color:var(--t)}
.sls{font-size:.875rem}
.sl{display:inline-block;padding:.125rem .25rem;min-height:1.5rem}
.cp{min-width:1.5rem;min-height:1.5rem;padding:0 .25rem;border:1px solid var(--bd);border-radius:4px;background:var(--bg);color:var(--mut);cursor:pointer;vertical-align:middle}
.cp svg{width:.875rem;height:.875rem;vertical-align:-2px}
pre{background:var(--cb);border:1px solid var(--bd);border-radius:6px;padding:.5rem .75rem;overflow-x:auto;line-height:1.45}
pre.decl{white-space:pre-wrap;overflow-wrap:anywhere}
.k{color:var(--k);font-weight:600}.l{color:var(--l)}.n{color:var(--n)}.o{color:var(--fg);font-weight:700}.t{color:var(--t)}.g{color:var(--g)}
.c{color:var(--c);font-style:italic}.d{color:var(--d)}
.src b{color:var(--k);font-weight:600}.src i{color:var(--c)}
a.t{text-decoration:none}a.t:hover{text-decoration:underline}
.sum{list-style:none;padding:0;margin:0 0 1rem}
.sum li{padding:.25rem 0;border-bottom:1px solid var(--bd)}
.run{margin-bottom:0;content-visibility:auto;contain-intrinsic-size:auto 56rem}
.sum li>a{display:inline-block;min-height:1.5rem;margin-right:.25rem}
.ab{display:block;color:var(--fg);font-size:.9375rem}
.cov{font-size:.875rem;color:var(--mut)}
.doc p,.tags p{margin:.5rem 0}
.doc li>p,.tags li>p{margin:0}
.tags{margin:.75rem 0}
.tags>dt{font-weight:600;margin-top:.5rem}
.tags>dd{margin:0 0 0 1rem}
.params{margin:0}.params dt{margin-top:.25rem}.params dd{margin:0 0 0 1.5rem}
.rel{margin:.5rem 0;font-size:.9375rem}
.anc{margin:.375rem 0}.lbl{color:var(--mut)}
.inh{margin:.5rem 0}.inh summary{cursor:pointer;min-height:1.5rem;color:var(--fg)}
.inl{list-style:none;padding:.25rem 0 0 1rem;margin:0;display:flex;flex-wrap:wrap;gap:.25rem .75rem}
.dia{margin:.75rem 0;overflow-x:auto;max-width:100%}
.dia rect{fill:var(--cb);stroke:var(--bd)}.dia .me rect{fill:var(--sel);stroke:var(--a)}
.dia text{font:12px ui-monospace,Menlo,Consolas,"DejaVu Sans Mono",monospace;fill:var(--fg)}
.dia a text{fill:var(--a)}.dia .ln{fill:none;stroke:var(--mut)}
.dia a:focus rect{stroke:var(--a);stroke-width:2}
table{border-collapse:collapse;display:block;overflow-x:auto;max-width:100%}
th,td{border:1px solid var(--bd);padding:.25rem .5rem}
td p,th p{margin:0}
.a-left{text-align:left}.a-center{text-align:center}.a-right{text-align:right}
blockquote{margin:.5rem 0;padding:0 1rem;border-left:3px solid var(--bd);color:var(--fg)}
pre.src{padding:.5rem 0;tab-size:4;counter-reset:ln}
.src span[id]{display:block;padding-right:.75rem;counter-increment:ln}
.src span[id]::before{content:counter(ln);display:inline-block;min-width:4.5em;padding:0 .75em 0 .5em;text-align:right;color:var(--mut);user-select:none;cursor:pointer}
.src span[id]:target,.src span.hl{background:var(--hl)}
.foot{border-top:1px solid var(--bd);padding:1rem 1.5rem;font-size:.875rem;color:var(--mut)}
dialog{max-width:min(28rem,calc(100vw - 2rem));border:1px solid var(--bd);border-radius:8px;background:var(--bg);color:var(--fg)}
dialog::backdrop{background:rgba(0,0,0,.4)}
dialog dl{display:grid;grid-template-columns:auto 1fr;gap:.25rem 1rem}dialog dd{margin:0}
kbd{font-family:inherit;border:1px solid var(--bd);border-radius:4px;padding:0 .375rem;background:var(--cb)}
:focus-visible{outline:2px solid var(--a);outline-offset:2px}
@media (max-width:60rem){
.wrap{display:block}
#side{position:fixed;top:3.1rem;left:0;bottom:0;width:min(20rem,85vw);max-height:none;z-index:12;background:var(--bg);visibility:hidden;transform:translateX(-100%)}
.menu-open #side{visibility:visible;transform:none;box-shadow:0 8px 24px rgba(0,0,0,.3)}
.nojs #side{position:static;visibility:visible;transform:none;width:auto;border-right:0;border-bottom:1px solid var(--bd)}
main{padding:.75rem .75rem 2rem}
}
@media print{
.bar,#side,.skip,.js,.sls,.cp{display:none}
.wrap{display:block}main{padding:0}
a{color:inherit}pre{white-space:pre-wrap;border:0}
.entry{break-inside:avoid}
.entry,.run,.er{content-visibility:visible}
}
)css";

}  // namespace resources
