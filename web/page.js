// Starts the program in the page and fits its window, and on touch screens
// its keypad, to the screen.
"use strict";
(function () {
  // The .wasm's size before compression: a server sending it compressed
  // gives the compressed length, which cannot measure the bytes read.
  const WASM_BYTES = @WASM_BYTES@;
  const status = document.getElementById("status");
  const progress = document.getElementById("progress");
  const message = document.getElementById("message");

  // The page is still loading until the window's field has the focus: a
  // screen reader reads a page that has finished loading by its name and
  // summary, and through, unless the focus is in a field by then. An
  // unfinished frame keeps the load open (the load event waits for it).
  const hold = document.createElement("iframe");
  hold.hidden = true;
  hold.setAttribute("aria-hidden", "true");
  hold.tabIndex = -1;
  document.body.appendChild(hold);
  hold.contentDocument.open();
  function loaded() {
    hold.remove();
  }

  function fail(text) {
    loaded();
    progress.hidden = true;
    message.textContent = text;
    status.hidden = false;
  }

  function webGL() {
    try {
      const canvas = document.createElement("canvas");
      return !!(window.WebGLRenderingContext && (canvas.getContext("webgl2") || canvas.getContext("webgl")));
    } catch (e) {
      return false;
    }
  }

  // Until the window's first field takes it, the focus is on what the page
  // shows (and the status stays until then: page.started): with the focus
  // nowhere, a screen reader names the page and its kind instead.
  message.tabIndex = -1;
  message.focus({ preventScroll: true });

  if (typeof WebAssembly !== "object") {
    fail("Этот браузер не умеет запускать программы WebAssembly. Откройте страницу в свежей версии Chrome, Edge, Firefox или Safari.");
    return;
  }
  if (!webGL()) {
    fail("В этом браузере выключен WebGL (или он не работает с этой видеокартой), а без него окно программы не нарисовать. Включите WebGL в настройках браузера или откройте страницу в другом браузере.");
    return;
  }

  // Passes the download through to the compiler, counting it on the way.
  function counted(response) {
    if (!response.body)
      return response;
    const reader = response.body.getReader();
    let seen = 0;
    const stream = new ReadableStream({
      async pull(controller) {
        const { done, value } = await reader.read();
        if (done) {
          progress.value = 1;
          controller.close();
          return;
        }
        seen += value.length;
        progress.value = Math.min(seen / WASM_BYTES, 1);
        controller.enqueue(value);
      }
    });
    return new Response(stream, { headers: { "Content-Type": "application/wasm" } });
  }

  async function compile() {
    const response = await fetch("zarvendi.wasm");
    if (!response.ok)
      throw new Error(response.status + " " + response.url);
    const body = counted(response);
    if (WebAssembly.compileStreaming)
      return WebAssembly.compileStreaming(body);
    return WebAssembly.compile(await body.arrayBuffer());
  }

  function script(src) {
    return new Promise(function (resolve, reject) {
      const s = document.createElement("script");
      s.src = src;
      s.onload = resolve;
      s.onerror = function () { reject(new Error(src)); };
      document.head.appendChild(s);
    });
  }

  // --- The window on any screen ---------------------------------------------
  // The window is drawn at its design size where it fits and scaled down
  // uniformly where it does not; Qt is told the scale, so it draws at the
  // device's full resolution and maps taps to the controls drawn under them.
  const DESIGN_WIDTH = @design.width@, DESIGN_HEIGHT = @design.height@;
  const MARGIN = 8, GAP = 8, KEY_MIN = 44, KEY_MAX = 64;
  const screenElement = document.getElementById("screen");
  const mirror = document.getElementById("mirror");
  const keypad = document.getElementById("keypad");
  // Touch screens get the keypad: the same on every tablet and phone, and
  // it leaves the question in view, as the system keyboard would not.
  const touch = navigator.maxTouchPoints > 0 || matchMedia("(pointer: coarse)").matches;
  let qt = null;
  const page = window.@page.global@ = { @page.scale@: 1 };
  // Once the window's copy for screen readers has its first state
  // (mirror.js), its field with the focus: the status goes and the page has
  // loaded. Till then a screen reader coming to the page finds what it shows.
  let started = false;
  page.started = function () {
    if (started)
      return;
    started = true;
    status.hidden = true;
    loaded();
  };
  // The large buttons are a touch screen's alone: no other page fetches
  // them, and this one while the program loads. Without them the keypad
  // stands alone.
  if (touch)
    script("touch.js").catch(function () {});

  function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)); }

  // Qt rounds the container to whole pixels and divides by the scale; a
  // scale whose rounding gives back the design size exactly keeps every
  // control at its design place.
  function exactScale(s) {
    for (let t = s; t > s * 0.9; t -= 0.0005) {
      const ok = [DESIGN_WIDTH, DESIGN_HEIGHT].every(function (d) {
        return Math.round(Math.round(d * t) / t) === d;
      });
      if (ok)
        return t;
    }
    return s;
  }

  function scaleFor(width, height) {
    return Math.min(1, width / DESIGN_WIDTH, height / DESIGN_HEIGHT);
  }

  // Where the keypad goes: beside the window or below it, whichever lets
  // the window be larger.
  function arrange(w, h) {
    if (!touch)
      return { scale: scaleFor(w - 2 * MARGIN, h - 2 * MARGIN), key: 0, beside: false };
    const sideKey = clamp(Math.floor((h - 2 * MARGIN - 3 * GAP) / 4), KEY_MIN, KEY_MAX);
    const belowKey = clamp(Math.floor((w - 2 * MARGIN - 3 * GAP) / 4), KEY_MIN, KEY_MAX);
    const side = scaleFor(w - 3 * MARGIN - (4 * sideKey + 3 * GAP), h - 2 * MARGIN);
    const below = scaleFor(w - 2 * MARGIN, h - 3 * MARGIN - (4 * belowKey + 3 * GAP));
    return side > below ? { scale: side, key: sideKey, beside: true }
                        : { scale: below, key: belowKey, beside: false };
  }

  function place(element, rect) {
    element.style.left = rect[0] + "px";
    element.style.top = rect[1] + "px";
    element.style.width = rect[2] + "px";
    element.style.height = rect[3] + "px";
  }

  // The window, and on touch screens the keypad, on the page: with the large
  // buttons of touch.js where they fit, which share the keypad's room.
  function fit() {
    const w = document.documentElement.clientWidth, h = document.documentElement.clientHeight;
    const plan = arrange(w, h);
    const alone = exactScale(Math.max(plan.scale, 0.1));
    const shared = touch && page.touch ? page.touch.plan(w, h, alone, exactScale) : null;
    const scale = shared ? shared.scale : alone;
    const sw = Math.round(DESIGN_WIDTH * scale), sh = Math.round(DESIGN_HEIGHT * scale);
    let at, pad, key = plan.key, gap = GAP;
    if (shared) {
      at = shared.screen;
      pad = shared.keypad;
      key = shared.key;
      gap = shared.gap;
    } else {
      const size = plan.key ? 4 * plan.key + 3 * GAP : 0;
      // The window and the keypad together, centred on the page.
      const groupWidth = plan.beside ? sw + MARGIN + size : Math.max(sw, size);
      const groupHeight = plan.beside ? Math.max(sh, size) : sh + (size ? MARGIN + size : 0);
      const left = Math.max(0, Math.floor((w - groupWidth) / 2));
      const top = Math.max(0, Math.floor((h - groupHeight) / 2));
      if (plan.beside) {
        at = [left, top + Math.floor((groupHeight - sh) / 2)];
        pad = [left + sw + MARGIN, top + Math.floor((groupHeight - size) / 2), size, size];
      } else {
        at = [left + Math.floor((groupWidth - sw) / 2), top];
        pad = [left + Math.floor((groupWidth - size) / 2), top + sh + MARGIN, size, size];
      }
    }
    place(screenElement, [at[0], at[1], sw, sh]);
    place(mirror, [at[0], at[1], sw, sh]);
    place(keypad, pad);
    keypad.style.setProperty("--key", key + "px");
    keypad.style.setProperty("--gap", gap + "px");
    page.@page.scale@ = scale;
    if (qt)
      qt.@call.setScale@(scale);
  }
  page.fit = fit;
  page.place = place;
  fit();
  window.addEventListener("resize", fit);
  if (window.visualViewport)
    window.visualViewport.addEventListener("resize", fit);

  function canvas() {
    return screenElement.querySelector("canvas");
  }

  // A key of the keypad is the hardware key: the same key event, sent where
  // the browser sends one, so the program's focused field takes it as typed.
  function press(key) {
    const c = canvas();
    if (!c)
      return;
    const code = /^[0-9]$/.test(key) ? "Digit" + key : key;
    c.dispatchEvent(new KeyboardEvent("keydown", { key: key, code: code, bubbles: true, cancelable: true }));
    c.dispatchEvent(new KeyboardEvent("keyup", { key: key, code: code, bubbles: true, cancelable: true }));
  }
  keypad.addEventListener("pointerdown", function (event) {
    const button = event.target.closest("button");
    // Kept from taking the focus, and from a click that would follow.
    event.preventDefault();
    if (!button || !event.isPrimary)
      return;
    button.classList.add("down");
    press(button.dataset.key);
  });
  for (const type of ["pointerup", "pointercancel", "pointerout"])
    keypad.addEventListener(type, function (event) {
      const button = event.target.closest("button");
      if (button)
        button.classList.remove("down");
    });
  // A screen reader's activation comes as a click with no pointer before it.
  keypad.addEventListener("click", function (event) {
    const button = event.target.closest("button");
    if (button && event.detail === 0)
      press(button.dataset.key);
  });
  for (const button of keypad.querySelectorAll("button"))
    button.tabIndex = -1;

  // Kept for the next visit, with or without a network. The worker's
  // install fetches every file once more: only once the program runs does
  // it no longer slow the first start. A new build found on the server is
  // fetched whole beside this one, and serves from the next visit: the
  // window in use is never changed under the learner.
  function keep() {
    if (!("serviceWorker" in navigator) || location.protocol === "file:")
      return;
    // This page has everything it needs by now, so a new build may take over.
    function ready(worker) {
      function installed() {
        if (worker.state !== "installed")
          return;
        worker.removeEventListener("statechange", installed);
        worker.postMessage("take-over");
      }
      if (worker) {
        worker.addEventListener("statechange", installed);
        installed();
      }
    }
    // The build the server holds, asked for under a name never asked
    // before, which no cache on the way can answer with an old copy; its
    // worker is registered under that build's name, so the browser fetches
    // a worker it has not seen only when the build is new. (page.kept: done
    // asking, for the checks.)
    page.kept = fetch("sw.js?" + Math.random().toString(36).slice(2), { cache: "no-store" }).then(function (response) {
      return response.ok ? response.text() : Promise.reject(new Error(response.status));
    }).then(function (text) {
      const build = /"zarvendi-([0-9a-f]{16})"/.exec(text);
      return navigator.serviceWorker.register("sw.js?" + (build ? build[1] : ""), { updateViaCache: "none" });
    }).then(function (registration) {
      ready(registration.waiting);
      ready(registration.installing);
      registration.addEventListener("updatefound", function () { ready(registration.installing); });
    }).catch(function () {});
  }

  const crashed = "Программа остановилась из-за ошибки. Обновите страницу, чтобы начать заново.";
  Promise.all([compile(), script("zarvendi.js")]).then(function (loaded) {
    const wasm = loaded[0];
    message.textContent = "Запуск…";
    return createQtAppInstance({
      qtContainerElements: [document.getElementById("screen")],
      qtFontDpi: 96,
      instantiateWasm: function (imports, done) {
        WebAssembly.instantiate(wasm, imports).then(function (instance) { done(instance, wasm); });
        return {};
      },
      locateFile: function (file) { return file; },
      print: function (text) { console.log(text); },
      printErr: function (text) { console.warn(text); },
      onAbort: function () { fail(crashed); },
      quit: function (code) { if (code !== 0) fail(crashed); },
      onRuntimeInitialized: function () {
        keypad.hidden = !touch;
        document.getElementById("touch").hidden = !touch;
      }
    });
  }).then(function (instance) {
    qt = page.qt = instance;
    // Qt makes its canvas editable to receive the clipboard's events, and
    // a screen reader would find it however hidden. The fields of
    // mirror.js have the focus and take a paste instead.
    const c = canvas();
    if (c)
      c.removeAttribute("contenteditable");
    fit();
    keep();
  }).catch(function (error) {
    console.error(error);
    fail("Не удалось загрузить программу. Проверьте подключение к сети и обновите страницу.");
  });
})();
