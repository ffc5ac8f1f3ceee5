// The browser PC's hands (machines/browser.py): starts the system's Chromium headless
// through puppeteer-core (which downloads no browser), opens one page and evaluates
// expressions in it. One JSON request a line on standard input, one answer a line on
// standard output:
//   {"open": URL}        -> {"ok": true}      once the page has loaded
//   {"eval": EXPR}       -> {"ok": true, "value": ...} or {"ok": false, "error": "..."}
//   {"shot": PATH}       -> {"ok": true}      a screenshot of the whole page as PNG
//   {"click": SELECTOR}  -> {"ok": true}      a mouse click on the page's element
//   {"logs": true}       -> {"ok": true, "value": [...]}  the page's messages since the last
// End of input closes the browser. Usage: node browser_driver.cjs NODE_MODULES_DIR
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const readline = require("readline");

const modules = process.argv[2];
const puppeteer = require(require.resolve("puppeteer-core", { paths: [modules] }));
const CHROMIUM = process.env.CHROMIUM || "/usr/bin/chromium";

function answer(reply) {
  process.stdout.write(JSON.stringify(reply) + "\n");
}

async function main() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "browser-pc-"));
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-renderer-backgrounding",
                "--disable-background-timer-throttling",
                "--disable-backgrounding-occluded-windows", "--window-size=1400,1000"];
  // Chromium's sandbox refuses to run as root; only then it is switched off.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    // Over a pipe, not a port: the browser ends with the driver, however that ends.
    executablePath: CHROMIUM, headless: true, userDataDir: profile, args, pipe: true,
    defaultViewport: { width: 1400, height: 1000 },
  });
  let ending = false;
  const end = async () => {
    if (ending) return;
    ending = true;
    await browser.close().catch(() => {});
    // The browser may still be writing its profile as it goes: tried a few times.
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    } catch (e) {
      process.stderr.write(`browser driver: ${profile} left behind: ${e.message}\n`);
    }
    process.exit(0);
  };
  let page = null;
  const logs = [];
  const lines = readline.createInterface({ input: process.stdin });
  lines.on("close", end);
  for await (const line of lines) {
    let request;
    try {
      request = JSON.parse(line);
      if (request.open) {
        page = await browser.newPage();
        page.on("console", m => logs.push(m.text()));
        page.on("pageerror", e => logs.push(String(e)));
        await page.goto(request.open, { waitUntil: "load" });
        answer({ ok: true });
      } else if (request.eval) {
        answer({ ok: true, value: await page.evaluate(request.eval) });
      } else if (request.shot) {
        await page.screenshot({ path: request.shot });
        answer({ ok: true });
      } else if (request.click) {
        await page.click(request.click);
        answer({ ok: true });
      } else if (request.logs) {
        answer({ ok: true, value: logs.splice(0) });
      } else {
        answer({ ok: false, error: `unknown request ${line}` });
      }
    } catch (e) {
      answer({ ok: false, error: String(e && e.message || e) });
    }
  }
  await end();
}

main().catch(e => {
  process.stderr.write(`browser driver: ${e && e.stack || e}\n`);
  process.exit(1);
});
