// The service floppy on a PC in the browser (v86): loads the BIOS, the VGA BIOS and the
// disks from this folder, starts the PC, sizes its screen, gives it the keys while it
// has the focus and the keys a browser keeps for itself through the buttons.
//
// window.servicePC is also the way in for the tests' browser machine: the bytes DOS
// writes to the debug port E9h (told), the stop port F4h (stopped), scancodes, the
// screen's pixels, memory and the disks as they are now, all without pausing the PC.
// The tests give their own disks as ?fda=, ?fdb= and ?hda=, paths in the same folder.
"use strict";

(function () {
  const DEBUG_PORT = 0xE9, EXIT_PORT = 0xF4, SHUTDOWN_PORT = 0x8900;
  // Set-1 scancodes of the keys the buttons send.
  const CTRL_BREAK = [0x1D, 0xE0, 0x46, 0xE0, 0xC6, 0x9D];
  const CTRL_ALT_DEL = [0x1D, 0x38, 0xE0, 0x53, 0xE0, 0xD3, 0xB8, 0x9D];
  // The menu's width: the screen is sized from it so that text and graphics modes
  // share one scale.
  const BASE_WIDTH = 640, BASE_HEIGHT = 480;

  const pcBox = document.getElementById("pc");
  const screenBox = document.getElementById("screen");
  const canvas = screenBox.querySelector("canvas");
  const statusLine = document.getElementById("status");
  const buttons = {
    break: document.getElementById("ctrl-break"),
    reset: document.getElementById("ctrl-alt-del"),
    restart: document.getElementById("restart"),
  };

  const pc = { told: "", stopped: false, ready: false, error: null, emulator: null,
               disks: {}, bootMs: null };
  window.servicePC = pc;

  function fail(message) {
    pc.error = message;
    statusLine.textContent = message;
    statusLine.className = "error";
  }

  // A disk or BIOS path of the tests: within this folder only.
  function ownPath(name, fallback) {
    const value = new URLSearchParams(location.search).get(name);
    if (value === null) return fallback;
    if (value === "") return null; // no such disk
    const url = new URL(value, location.href);
    if (url.origin !== location.origin) throw new Error(`${name}: ${value} is not in this folder`);
    return url.href;
  }

  async function load(files) {
    const total = { got: 0, size: 0 };
    const show = () => {
      statusLine.textContent = total.size
        ? `Loading… ${Math.round(total.got / 1024)} of ${Math.round(total.size / 1024)} KB`
        : "Loading…";
    };
    const one = async ([key, url]) => {
      const reply = await fetch(url);
      if (!reply.ok) throw new Error(`${url} could not be loaded (${reply.status})`);
      total.size += Number(reply.headers.get("Content-Length") || 0);
      const parts = [];
      const reader = reply.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        total.got += value.length;
        show();
      }
      const data = new Uint8Array(parts.reduce((n, p) => n + p.length, 0));
      let at = 0;
      for (const p of parts) { data.set(p, at); at += p.length; }
      return [key, data.buffer];
    };
    show();
    return Object.fromEntries(await Promise.all(Object.entries(files).map(one)));
  }

  // The screen at whole multiples of the menu's size where the window allows it,
  // smaller otherwise; the same factor on both axes keeps the pixels square.
  function fit() {
    const room = Math.min(window.innerWidth - 24, 1300) / BASE_WIDTH;
    const high = Math.max(window.innerHeight - 80, 200) / BASE_HEIGHT;
    let scale = Math.min(room, high);
    if (scale >= 1) scale = Math.floor(scale);
    // A mode of half the width (320 x 200) shows each pixel twice as large.
    const k = canvas.width <= BASE_WIDTH / 2 + 40 ? 2 : 1;
    const w = `${Math.round(canvas.width * scale * k)}px`;
    const h = `${Math.round(canvas.height * scale * k)}px`;
    if (canvas.style.width !== w || canvas.style.height !== h) {
      canvas.style.setProperty("width", w, "important");
      canvas.style.setProperty("height", h, "important");
    }
    requestAnimationFrame(fit);
  }

  function hookPorts(emulator) {
    const io = emulator.v86.cpu.io;
    let shutdown = "";
    const stop = () => {
      pc.stopped = true;
      emulator.stop();
    };
    io.register_write(DEBUG_PORT, pc, byte => { pc.told += String.fromCharCode(byte); });
    io.register_write(EXIT_PORT, pc, stop);
    io.register_write(SHUTDOWN_PORT, pc, byte => {
      shutdown = (shutdown + String.fromCharCode(byte)).slice(-8);
      if (shutdown === "Shutdown") stop();
    });
  }

  let pristine = null;

  function start() {
    if (pc.emulator) pc.emulator.destroy();
    pc.told = "";
    pc.stopped = false;
    pc.ready = false;
    // Each start from the disks as they came: a restart forgets what DOS wrote.
    const disks = {};
    for (const key of ["fda", "fdb", "hda"]) {
      if (pristine[key]) disks[key] = { buffer: pristine[key].slice(0) };
    }
    pc.disks = disks;
    const t0 = performance.now();
    const emulator = new V86({
      wasm_path: "v86/v86.wasm",
      memory_size: 16 * 1024 * 1024,
      vga_memory_size: 2 * 1024 * 1024,
      screen: { container: screenBox, use_graphical_text: true },
      bios: { buffer: pristine.bios },
      vga_bios: { buffer: pristine.vga_bios },
      ...disks,
      boot_order: 0x321, // floppy, hard disk, CD
      fastboot: true,
      acpi: false,
      disable_mouse: true,
      disable_speaker: true,
      autostart: true,
    });
    pc.emulator = emulator;
    emulator.add_listener("emulator-ready", () => {
      hookPorts(emulator);
      emulator.keyboard_set_enabled(document.activeElement === pcBox);
      pc.ready = true;
      pc.bootMs = performance.now() - t0;
      statusLine.textContent = "";
      for (const b of Object.values(buttons)) b.disabled = false;
    });
  }

  // -- for the tests' browser machine

  function base64(bytes) {
    let text = "";
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }

  // The picture on the screen as [width, height, RGB bytes in base64].
  pc.screen = () => {
    const w = canvas.width, h = canvas.height;
    const rgba = canvas.getContext("2d").getImageData(0, 0, w, h).data;
    const rgb = new Uint8Array(w * h * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i]; rgb[j + 1] = rgba[i + 1]; rgb[j + 2] = rgba[i + 2];
    }
    return [w, h, base64(rgb)];
  };
  // The PC's memory as the processor sees it. The video memory of a text mode is the
  // VGA's own, read where the VGA keeps it (no read through the VGA, which would load
  // its latches as the processor's reads do).
  const VGA_WINDOWS = [0xA0000, 0xA0000, 0xB0000, 0xB8000];
  pc.memory = (address, size) => {
    const vga = pc.emulator.v86.cpu.devices.vga;
    if (address >= 0xA0000 && address + size <= 0xC0000 && !vga.graphical_mode) {
      const start = address - VGA_WINDOWS[vga.miscellaneous_graphics_register >> 2 & 3];
      return base64(vga.vga_memory.subarray(start, start + size));
    }
    return base64(pc.emulator.read_memory(address, size));
  };
  // The VGA's text state: font plane 2 (32 bytes a character) and the cursor cell
  // the screen blinks, for a rendering of the text screen of one's own.
  pc.textFont = () => base64(pc.emulator.v86.cpu.devices.vga.plane2.subarray(0, 8192));
  pc.disk = key => {
    const disk = key === "fda" ? pc.emulator.get_disk_fda()
      : key === "fdb" ? pc.emulator.get_disk_fdb()
        : pc.disks[key] && new Uint8Array(pc.disks[key].buffer);
    return disk ? base64(disk) : null;
  };
  pc.scancodes = codes => pc.emulator.keyboard_send_scancodes(codes);

  // -- the page

  pcBox.addEventListener("focus", () => pc.emulator && pc.emulator.keyboard_set_enabled(true));
  pcBox.addEventListener("blur", () => pc.emulator && pc.emulator.keyboard_set_enabled(false));
  pcBox.addEventListener("mousedown", () => pcBox.focus());
  buttons.break.addEventListener("click", () => { pc.scancodes(CTRL_BREAK); pcBox.focus(); });
  buttons.reset.addEventListener("click", () => { pc.scancodes(CTRL_ALT_DEL); pcBox.focus(); });
  buttons.restart.addEventListener("click", () => { start(); pcBox.focus(); });

  async function main() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
      fail("This browser runs no WebAssembly, which the PC needs. / Этот браузер не " +
           "выполняет WebAssembly, а без него компьютер не работает.");
      return;
    }
    if (typeof V86 !== "function") {
      fail("v86/libv86.js is missing from the page's folder. / В папке страницы нет v86/libv86.js.");
      return;
    }
    requestAnimationFrame(fit);
    try {
      const files = {
        bios: "bios/bios.bin",
        vga_bios: "bios/vgabios-stdvga.bin",
      };
      for (const [key, path] of [["fda", "disks/SERVICE.IMG"], ["hda", "disks/C.IMG"], ["fdb", null]]) {
        const url = ownPath(key, path);
        if (url) files[key] = url;
      }
      pristine = await load(files);
    } catch (e) {
      const where = location.protocol === "file:"
        ? " Open the page through a web server, not as a file. / Откройте страницу через веб-сервер, а не как файл."
        : "";
      fail(`The page's files could not be loaded: ${e.message}.${where}`);
      return;
    }
    start();
    pcBox.focus();
  }

  main();
})();
