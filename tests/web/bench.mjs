// What a picture of the browser build costs in Chromium without a GPU (SwiftShader's software WebGL):
// pictures a second and the CPU time of all of Chromium's processes per picture, on the game's menu at a
// 1920 x 1080 page, for each site given, against two floors: a plain WebGL clear of a canvas the size of
// the page, and of a 1024 x 768 canvas scaled by CSS. The cases take turns, several rounds, in one run, so
// that the ratios hold on a busy machine; the medians are printed.
//
//   node bench.mjs [--rounds N] [--seconds S] NAME=SITE_DIR [NAME=SITE_DIR ...]
//
// e.g. node tests/web/bench.mjs new=build/web/site today=/tmp/today/build/web/site, where the second site
// is an older checkout's build (git archive REV | tar -x -C /tmp/today && /tmp/today/tools/build-web).
import fs from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { CHROMIUM, CHROMIUM_ARGS as BROWSER_ARGS, serve } from './serve.mjs';

const PAGE = { width: 1920, height: 1080 };
const CHROMIUM_ARGS = [...BROWSER_ARGS,
  // Pictures are paced by the page alone, as on a real monitor.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding'];
const TICKS_PER_SECOND = 100;  // the kernel's USER_HZ, the unit of /proc/PID/stat's times

function fail(message) {
  console.error(`bench: ${message}`);
  process.exit(2);
}

const options = { rounds: 3, seconds: 6, sites: [] };
for (let i = 2; i < process.argv.length; ++i) {
  const argument = process.argv[i];
  if (argument === '--rounds' || argument === '--seconds') {
    const value = Number(process.argv[++i]);
    if (!(value > 0)) fail(`${argument} needs a positive number`);
    options[argument.slice(2)] = value;
  } else if (/^[\w-]+=/.test(argument)) {
    const [name, dir] = [argument.slice(0, argument.indexOf('=')), argument.slice(argument.indexOf('=') + 1)];
    if (!fs.existsSync(path.join(dir, 'burstify3.js'))) fail(`${dir} holds no browser build`);
    options.sites.push({ name, dir: path.resolve(dir) });
  } else {
    fail(`unknown argument ${argument}`);
  }
}
if (options.sites.length === 0) fail('name at least one site: NAME=SITE_DIR');

// A page that only clears a WebGL canvas every animation frame: the floor of any WebGL game's picture.
function clearPage(width, height) {
  const style = width === PAGE.width ? 'width:100vw;height:100vh' : 'height:100vh;margin:auto';
  return `<!doctype html><html><body style="margin:0;background:#000;overflow:hidden">
<canvas id="c" width="${width}" height="${height}" style="display:block;${style}"></canvas><script>
const gl = document.getElementById('c').getContext('webgl', { antialias: false });
let pictures = 0;
window.Module = { get burstifyFrames() { return pictures; } };
function frame() { gl.clearColor(0.1, 0.1, 0.3, 1); gl.clear(gl.COLOR_BUFFER_BIT); ++pictures; requestAnimationFrame(frame); }
requestAnimationFrame(frame);
</script></body></html>`;
}

// CPU seconds used so far by Chromium: every descendant of this process whose program is Chromium.
function chromiumCpuSeconds(rootPid = process.pid) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // gone meanwhile
    }
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    const chromium = /chrom/i.test(stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')));
    ticks.set(Number(entry), chromium ? Number(fields[11]) + Number(fields[12]) : 0);
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    total += ticks.get(pid) ?? 0;
    stack.push(...(children.get(pid) ?? []));
  }
  return total / TICKS_PER_SECOND;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The servers stop when the run ends, or with this process if it fails.
const servers = [];
process.on('exit', () => servers.forEach((server) => server.stop()));

async function main() {
  const cases = [];
  for (const site of options.sites) {
    const server = await serve(site.dir);
    servers.push(server);
    cases.push({ name: site.name, url: server.url });
  }
  cases.push({ name: 'clear 1920x1080', html: clearPage(PAGE.width, PAGE.height) });
  cases.push({ name: 'clear 1024x768 CSS-scaled', html: clearPage(1024, 768) });

  const browser = await chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true });
  const results = new Map(cases.map((c) => [c.name, []]));
  try {
    for (let round = 0; round < options.rounds; ++round) {
      for (const c of cases) {
        const page = await browser.newPage({ viewport: PAGE });
        if (c.html) await page.setContent(c.html);
        else await page.goto(c.url);
        await page.waitForFunction(() => window.Module?.burstifyFrames > 30, null, { timeout: 60_000 });
        // Pictures are counted by the page's own animation frames.
        await page.evaluate(() => {
          window.benchPictures = 0;
          const count = () => { ++window.benchPictures; requestAnimationFrame(count); };
          requestAnimationFrame(count);
        });
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const [pictures0, cpu0, time0] = [await page.evaluate(() => window.benchPictures), chromiumCpuSeconds(), performance.now()];
        await new Promise((resolve) => setTimeout(resolve, options.seconds * 1000));
        const [pictures1, cpu1, time1] = [await page.evaluate(() => window.benchPictures), chromiumCpuSeconds(), performance.now()];
        const canvas = await page.evaluate(() => { const k = document.querySelector('canvas'); return `${k.width}x${k.height}`; });
        await page.close();
        const pictures = pictures1 - pictures0;
        const seconds = (time1 - time0) / 1000;
        results.get(c.name).push({ rate: pictures / seconds, cpu: (cpu1 - cpu0) * 1000 / pictures, canvas });
        console.error(`round ${round + 1}: ${c.name}: ${(pictures / seconds).toFixed(1)} pictures/s, ` +
          `${((cpu1 - cpu0) * 1000 / pictures).toFixed(1)} ms CPU per picture (canvas ${canvas})`);
      }
    }
  } finally {
    await browser.close();
    for (const server of servers) server.stop();
  }

  const first = median(results.get(cases[0].name).map((r) => r.cpu));
  console.log(`| page at ${PAGE.width}x${PAGE.height}, software WebGL | canvas | pictures a second | CPU per picture | vs ${cases[0].name} |`);
  console.log('|---|---|---|---|---|');
  for (const c of cases) {
    const runs = results.get(c.name);
    const cpu = median(runs.map((r) => r.cpu));
    console.log(`| ${c.name} | ${runs[0].canvas} | ${median(runs.map((r) => r.rate)).toFixed(1)} | ` +
      `${cpu.toFixed(1)} ms | ${(cpu / first).toFixed(2)}x |`);
  }
}

main().catch((error) => {
  console.error(`bench: ${error.stack || error}`);
  process.exit(1);
});
