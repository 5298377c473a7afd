// The window for screen readers. The program draws its window on a canvas,
// which says nothing to a screen reader; this keeps a copy of the window in
// plain HTML over it, unseen and letting taps and clicks through: each
// control as the element screen readers know, named, in tab order, where
// it is drawn. The program sends what its window holds after every change
// (update) and what to say (say); the focus is kept on the element of the
// program's focused control, and keys typed there go on to the program
// as they would reach the canvas.
"use strict";
(function () {
  const page = window.@page.global@;
  const root = document.getElementById("mirror");
  const spoken = document.getElementById("spoken");
  const screenElement = document.getElementById("screen");
  const keypad = document.getElementById("keypad");
  const elements = new Map();
  let focusId = null;
  let dialog = null;

  function canvas() {
    return screenElement.querySelector("canvas");
  }

  function program() {
    return page.qt;
  }

  function place(element, rect) {
    const s = page.@page.scale@;
    element.style.left = rect[0] * s + "px";
    element.style.top = rect[1] * s + "px";
    element.style.width = rect[2] * s + "px";
    element.style.height = rect[3] * s + "px";
  }

  function setAttr(element, name, value) {
    if (value === null || value === undefined || value === false) {
      if (element.hasAttribute(name))
        element.removeAttribute(name);
    } else if (element.getAttribute(name) !== String(value)) {
      element.setAttribute(name, value);
    }
  }

  function setText(element, text) {
    if (element.textContent !== text)
      element.textContent = text;
  }

  // A description is read from a hidden element the control points to.
  function describe(element, id, text) {
    let note = document.getElementById("mirror-note-" + id);
    if (!text) {
      if (note)
        note.remove();
      setAttr(element, "aria-describedby", null);
      return;
    }
    if (!note) {
      note = document.createElement("span");
      note.id = "mirror-note-" + id;
      note.hidden = true;
      root.appendChild(note);
    }
    setText(note, text);
    setAttr(element, "aria-describedby", note.id);
  }

  // A field's description is the program's to change as the drill goes (the
  // answer field's question and score). Screen readers speak a focused
  // control's new description at once, before what the page says of the
  // same change; a new name they leave to be read when asked, on the way
  // to the field and by "where am I". So it is read as part of the name.
  // The range boxes' descriptions are the form's own and never change.
  function spokenInName(node) {
    return node.@field.role@ === "@role.edit@" && !node.@field.list@ && !!node.@field.description@;
  }

  function make(node) {
    let element;
    switch (node.@field.role@) {
    case "@role.edit@":
      element = document.createElement("input");
      element.type = "text";
      // Like the canvas: no system keyboard over the window.
      element.setAttribute("inputmode", "none");
      element.autocomplete = "off";
      element.spellcheck = false;
      break;
    case "@role.group@":
      element = document.createElement("div");
      element.setAttribute("role", "radiogroup");
      break;
    case "@role.table@":
      element = document.createElement("table");
      break;
    default:
      element = document.createElement("div");
      const roles = { @role.button@: "button", @role.check@: "checkbox", @role.radio@: "radio", @role.timer@: "timer", @role.panel@: "img" };
      if (roles[node.@field.role@])
        element.setAttribute("role", roles[node.@field.role@]);
    }
    if (["@role.edit@", "@role.button@", "@role.check@", "@role.radio@"].includes(node.@field.role@))
      element.tabIndex = -1;
    element.dataset.id = node.@field.id@;
    element.dataset.role = node.@field.role@;
    return element;
  }

  function element(node) {
    let e = elements.get(node.@field.id@);
    if (!e || e.dataset.role !== node.@field.role@) {
      e = make(node);
      elements.set(node.@field.id@, e);
    }
    return e;
  }

  function fill(e, node) {
    // The state before the content: Firefox leaves the items of a group
    // greyed when they are enabled before the group.
    if (node.@field.role@ !== "@role.table@") {
      describe(e, node.@field.id@, spokenInName(node) ? "" : node.@field.description@);
      setAttr(e, "aria-disabled", node.@field.disabled@ ? "true" : null);
      e.hidden = !!node.@field.hidden@;
      if (node.@field.role@ !== "@role.radio@")
        place(e, node.@field.rect@);
    }
    switch (node.@field.role@) {
    case "@role.edit@":
      setAttr(e, "aria-label", spokenInName(node) ? node.@field.name@ + ". " + node.@field.description@ : node.@field.name@);
      e.shown = node.@field.value@;
      if (e.value !== node.@field.value@)
        e.value = node.@field.value@;
      if (document.activeElement === e && node.@field.selection@
          && (e.selectionStart !== node.@field.selection@[0] || e.selectionEnd !== node.@field.selection@[1]))
        e.setSelectionRange(node.@field.selection@[0], node.@field.selection@[1]);
      break;
    case "@role.check@":
    case "@role.radio@":
      setText(e, node.@field.name@);
      setAttr(e, "aria-checked", node.@field.checked@ ? "true" : "false");
      break;
    case "@role.button@":
      setText(e, node.@field.name@);
      break;
    case "@role.group@":
      setAttr(e, "aria-label", node.@field.name@);
      node.@field.items@.forEach(function (item, i) {
        const radio = element(item);
        fill(radio, item);
        place(radio, [item.@field.rect@[0] - node.@field.rect@[0], item.@field.rect@[1] - node.@field.rect@[1], item.@field.rect@[2], item.@field.rect@[3]]);
        if (e.children[i] !== radio)
          e.insertBefore(radio, e.children[i] || null);
      });
      break;
    case "@role.timer@":
      setAttr(e, "aria-label", node.@field.name@);
      setText(e, node.@field.value@ + " из " + node.@field.max@);
      break;
    case "@role.panel@":
      setAttr(e, "aria-label", node.@field.name@);
      break;
    case "@role.table@":
      fillTable(e, node.@field.rows@);
      break;
    default:
      setText(e, node.@field.value@ || node.@field.name@);
    }
  }

  // The first row holds the column headers, each row after it starts with
  // its own header. Columns and rows take the widths and heights of the
  // labels' places, so each cell lies over its label.
  function fillTable(table, rows) {
    const lefts = [], tops = [];
    let right = 0, bottom = 0;
    rows.forEach(function (cells, r) {
      cells.forEach(function (cell, c) {
        if (!cell)
          return;
        lefts[c] = Math.min(lefts[c] === undefined ? Infinity : lefts[c], cell.@field.rect@[0]);
        tops[r] = Math.min(tops[r] === undefined ? Infinity : tops[r], cell.@field.rect@[1]);
        right = Math.max(right, cell.@field.rect@[0] + cell.@field.rect@[2]);
        bottom = Math.max(bottom, cell.@field.rect@[1] + cell.@field.rect@[3]);
      });
    });
    const s = page.@page.scale@;
    const span = function (starts, end, i) {
      return ((i + 1 < starts.length ? starts[i + 1] : end) - starts[i]) * s + "px";
    };
    table.style.tableLayout = "fixed";
    table.style.borderSpacing = "0";
    let columns = table.querySelector("colgroup");
    if (!columns)
      columns = table.appendChild(document.createElement("colgroup"));
    while (columns.children.length < lefts.length)
      columns.appendChild(document.createElement("col"));
    lefts.forEach(function (_, c) { columns.children[c].style.width = span(lefts, right, c); });
    while (table.rows.length > rows.length)
      table.deleteRow(-1);
    rows.forEach(function (cells, r) {
      const row = table.rows[r] || table.insertRow();
      row.style.height = span(tops, bottom, r);
      while (row.cells.length > cells.length)
        row.deleteCell(-1);
      cells.forEach(function (cell, c) {
        const header = !!cell && (r === 0 || c === 0);
        let td = row.cells[c];
        if (!td || td.tagName !== (header ? "TH" : "TD")) {
          const fresh = document.createElement(header ? "th" : "td");
          if (header)
            fresh.scope = r === 0 ? "col" : "row";
          if (td)
            td.replaceWith(fresh);
          else
            row.appendChild(fresh);
          td = fresh;
        }
        setText(td, cell ? cell.@field.value@ : "");
      });
    });
    if (right > 0)
      place(table, [lefts[0], tops[0], right - lefts[0], bottom - tops[0]]);
  }

  // The error box: an alert dialog, named by its title, told by its text;
  // the rest of the window cannot be reached while it is open.
  function showBox(box) {
    // The keypad stays: its Enter closes the box, as the keyboard's does.
    for (const e of elements.values())
      e.inert = !!box;
    if (!box) {
      if (dialog) {
        dialog.remove();
        dialog = null;
      }
      return;
    }
    if (!dialog) {
      dialog = document.createElement("div");
      dialog.setAttribute("role", "alertdialog");
      dialog.setAttribute("aria-modal", "true");
      dialog.innerHTML = '<div id="mirror-box-title"></div><div id="mirror-box-text"></div>'
        + '<div role="button" tabindex="-1" data-id="@id.boxOk@" data-role="@role.button@"></div>';
      dialog.setAttribute("aria-labelledby", "mirror-box-title");
      dialog.setAttribute("aria-describedby", "mirror-box-text");
      root.appendChild(dialog);
    }
    setText(dialog.querySelector("#mirror-box-title"), box.@field.title@);
    setText(dialog.querySelector("#mirror-box-text"), box.@field.text@);
    const ok = dialog.querySelector("[data-id='@id.boxOk@']");
    setText(ok, box.@field.ok@ || "OK");
    place(dialog, box.@field.rect@);
    if (box.@field.okRect@) {
      ok.style.position = "absolute";
      place(ok, [box.@field.okRect@[0] - box.@field.rect@[0], box.@field.okRect@[1] - box.@field.rect@[1], box.@field.okRect@[2], box.@field.okRect@[3]]);
    }
  }

  function focusElement() {
    if (focusId === "@id.boxOk@" && dialog)
      return dialog.querySelector("[data-id='@id.boxOk@']");
    return focusId ? elements.get(focusId) : null;
  }

  // The element of the program's focused control has the page's focus. A
  // screen reader reads what the page says a moment after it is said, and
  // what the focus comes to at once: the focus waits that moment, so that
  // the level chosen or the start of a test is heard before the field the
  // program sends her back to.
  const SAID_FIRST_MS = 300;
  let saidAt = -Infinity;
  let waiting = null;

  function keepFocus() {
    const e = focusElement();
    if (!e || document.activeElement === e || e.hidden)
      return;
    const wait = saidAt + SAID_FIRST_MS - performance.now();
    if (wait > 0) {
      if (waiting === null)
        waiting = setTimeout(function () {
          waiting = null;
          keepFocus();
        }, wait);
      return;
    }
    e.focus({ preventScroll: true });
  }

  function update(json) {
    const state = JSON.parse(json);
    const order = [];
    for (const node of state.@field.nodes@) {
      const e = element(node);
      fill(e, node);
      order.push(e);
    }
    // The order the program gave, which screen readers browse in: the
    // controls in tab order, the rest each after the control read before it.
    order.forEach(function (e, i) {
      if (root.children[i] !== e)
        root.insertBefore(e, root.children[i] || null);
    });
    showBox(state.@field.box@);
    focusId = state.@field.focus@ || null;
    keepFocus();
    page.started();
    // The large buttons of touch screens (touch.js) show the same state.
    page.state = state;
    if (page.touch)
      page.touch.update(state);
  }

  // One new element per sentence: a region whose text is replaced, or
  // given the same text again, is not read again by every browser.
  function say(text) {
    saidAt = performance.now();
    const p = document.createElement("p");
    p.textContent = text;
    spoken.appendChild(p);
    while (spoken.children.length > 3)
      spoken.firstElementChild.remove();
  }

  // --- from the screen reader to the program ---------------------------------

  function idOf(target) {
    const e = target && target.closest && target.closest("[data-id]");
    return e && root.contains(e) ? e.dataset.id : null;
  }

  function send(type, key, code) {
    const c = canvas();
    if (!c)
      return false;
    return !c.dispatchEvent(new KeyboardEvent(type, { key: key, code: code, bubbles: true, cancelable: true }));
  }

  // Keys typed where the page's focus is go to the program, which decides
  // what they do. The browser edits none of the copy's fields itself (Qt
  // leaves Enter to the window, so the field would take it as well); it
  // keeps its own shortcuts, with Ctrl, Alt or Meta or on F-keys, where
  // the program leaves them alone (a paste comes back as input, below).
  function forward(event) {
    const target = event.target;
    if (target === canvas() || keypad.contains(target))
      return;
    if (event.isComposing || event.keyCode === 229 || event.key === "Unidentified" || event.key === "Process")
      return;
    const c = canvas();
    if (!c)
      return;
    const copy = new KeyboardEvent(event.type, {
      key: event.key, code: event.code, location: event.location, repeat: event.repeat,
      ctrlKey: event.ctrlKey, shiftKey: event.shiftKey, altKey: event.altKey, metaKey: event.metaKey,
      bubbles: true, cancelable: true
    });
    const taken = !c.dispatchEvent(copy);
    const browsers = event.ctrlKey || event.altKey || event.metaKey || /^F[0-9]+$/.test(event.key);
    if (taken || !browsers)
      event.preventDefault();
  }
  document.addEventListener("keydown", forward, true);
  document.addEventListener("keyup", forward, true);

  // Text that comes with no key of its own (soft keyboards, braille
  // displays, input methods, a paste) is typed into the program as keys.
  root.addEventListener("beforeinput", function (event) {
    // A composition's text comes whole at its end.
    if (event.inputType === "insertCompositionText")
      return;
    event.preventDefault();
    const keys = { deleteContentBackward: "Backspace", deleteContentForward: "Delete",
                   insertLineBreak: "Enter", insertParagraph: "Enter" };
    const key = keys[event.inputType];
    if (key) {
      send("keydown", key, key);
      send("keyup", key, key);
      return;
    }
    const text = event.data || (event.dataTransfer && event.dataTransfer.getData("text/plain")) || "";
    for (const ch of text) {
      const code = /^[0-9]$/.test(ch) ? "Digit" + ch : "";
      send("keydown", ch, code);
      send("keyup", ch, code);
    }
  });
  // What the browser wrote anyway (an input method's composition) is put
  // back: the program's text is the one shown.
  root.addEventListener("compositionend", function (event) {
    for (const ch of event.data || "") {
      send("keydown", ch, "");
      send("keyup", ch, "");
    }
  });
  root.addEventListener("input", function (event) {
    if (event.target.shown !== undefined)
      event.target.value = event.target.shown;
  });

  root.addEventListener("focusin", function (event) {
    const id = idOf(event.target);
    if (id && id !== focusId && program())
      program().@call.focus@(id);
  });

  // Clicks come only from screen readers: the mirror lets the pointer's
  // through to the canvas.
  root.addEventListener("click", function (event) {
    const id = idOf(event.target);
    if (!id || !program())
      return;
    const e = event.target.closest("[data-id]");
    if (["@role.button@", "@role.check@", "@role.radio@"].includes(e.dataset.role)) {
      event.preventDefault();
      program().@call.click@(id);
    }
  });

  // The canvas is hidden from screen readers: with the focus in it, they
  // hear of the page itself taking the focus, and read it by its name and
  // kind. Qt gives its canvas the focus as the window comes up, before the
  // window has a field here: the focus stays where it was, and the field
  // takes it once it comes (update). A click gives it the focus too: it
  // goes straight on to the field, before the browser tells them.
  const canvasFocus = HTMLCanvasElement.prototype.focus;
  HTMLCanvasElement.prototype.focus = function (options) {
    // Qt's canvas may not be in the page yet.
    if (this.isConnected && !screenElement.contains(this))
      return canvasFocus.call(this, options);
    const e = focusElement();
    if (e && !e.hidden)
      e.focus({ preventScroll: true });
  };
  screenElement.addEventListener("focusin", function (event) {
    const e = focusElement();
    if (event.target === canvas() && e && !e.hidden)
      e.focus({ preventScroll: true });
  });

  // A click or tap on the window gives the keyboard back to the program,
  // whatever had it before (the address bar, another tab, a key of the
  // keypad): the focus goes to the element of the control it focused.
  screenElement.addEventListener("pointerdown", function () {
    setTimeout(keepFocus, 0);
  }, true);

  page.@page.mirror@ = { @page.update@: update, @page.say@: say, keepFocus: keepFocus };
})();
