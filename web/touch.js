// Large buttons for a child's finger. On a touch screen the window is drawn
// scaled to fit, and most of its controls shrink below a fingertip. Beside
// the keypad the page shows each of them again as a button at least 44 CSS
// pixels a side, named as its control and showing its state: a tap there
// does what a tap on the control does, through the same bridge a screen
// reader uses (mirror.js), so the program keeps its own rules, its locks
// included. A range box's button offers its list too, at the same size.
"use strict";
(function () {
  const page = window.@page.global@;
  const panel = document.getElementById("touch");
  const DESIGN_WIDTH = @design.width@, DESIGN_HEIGHT = @design.height@;
  const MARGIN = 8, SPACE = 8, GAP = 6, TARGET = 44, COMFORT = 48, READ = 11, CELL_MAX = 80, MIN_TYPE = 9;
  // The two large controls as the form draws them: they get a button only
  // where the window is drawn so small that they fall below a fingertip.
  const LARGE = { BitBtn1: [@size.BitBtn1.width@, @size.BitBtn1.height@], ED_Rez: [@size.ED_Rez.width@, @size.ED_Rez.height@] };

  // The buttons in reading order: each a control, a group of items or one
  // place for two controls (СТАРТ lies under СТОП, as on the window).
  // weight: the share of the room left in its row that it takes.
  // word: the width of the longest word shown, in ems of its button's
  // type (a caption is smaller).
  const UNITS = [
    { ids: ["CheckBox1"], weight: 3, word: 5.7 },
    { group: "RadioGroup1", ids: ["RadioGroup1@id.item@0", "RadioGroup1@id.item@1", "RadioGroup1@id.item@2", "RadioGroup1@id.item@3"], weight: 1,
      word: 3.1 },
    { ids: ["bb_start", "bb_Stop"], weight: 1, word: 3.6 },
    { ids: ["Edit_Check"], weight: 3, word: 4.9 },
    { ids: ["ComboBox1"], weight: 1, word: 1.5 },
    { ids: ["ComboBox2"], weight: 1, word: 1.5 },
    { group: "RG2", ids: ["RG2@id.item@0", "RG2@id.item@1"], weight: 2, word: 4.0 },
    { ids: ["BitBtn2"], weight: 1, word: 3.2 },
    { ids: ["BitBtn1"], weight: 3, word: 5.0, large: true },
    { ids: ["ED_Rez"], weight: 3, word: 2.2, large: true }
  ];

  const SIGNS = { "RG2@id.item@0": "@sign.multiplication@", "RG2@id.item@1": "@sign.division@" };

  function units(scale) {
    return UNITS.filter(function (unit) {
      if (!unit.large)
        return true;
      const size = LARGE[unit.ids[0]];
      return Math.min(size[0], size[1]) * scale < TARGET;
    });
  }

  // Lays the units into the rows of free cells in order, a group in one
  // row unless split, a long name in two cells if wide; then each row's
  // spare cells go to its units by weight. Gives null where they do not fit.
  function pack(list, runs, split, wide) {
    const pieces = [];
    for (const unit of list) {
      if (split && unit.group)
        unit.ids.forEach(function (id) { pieces.push({ unit: unit, ids: [id], weight: unit.weight }); });
      else
        pieces.push({ unit: unit, ids: unit.ids, weight: unit.weight });
    }
    let run = 0, used = 0;
    const rows = runs.map(function () { return []; });
    for (const piece of pieces) {
      const need = piece.unit.group ? piece.ids.length : (wide && piece.weight > 1 ? 2 : 1);
      while (run < runs.length && runs[run].length - used < need) {
        run++;
        used = 0;
      }
      if (run === runs.length)
        return null;
      piece.cells = need;
      rows[run].push(piece);
      used += need;
    }
    rows.forEach(function (row, r) {
      let spare = runs[r].length - row.reduce(function (n, p) { return n + p.cells; }, 0);
      while (row.length && spare > 0) {
        let best = row[0];
        for (const p of row)
          if (p.weight / p.cells > best.weight / best.cells)
            best = p;
        best.cells++;
        spare--;
      }
      let col = runs[r].col;
      for (const p of row) {
        p.row = runs[r].row;
        p.col = col;
        col += p.cells;
      }
    });
    return pieces;
  }

  function better(a, b) {
    for (let i = 0; i < a.length; i++)
      if (a[i] !== b[i])
        return a[i] > b[i];
    return false;
  }

  // The cells of a zone: cols x rows, the keypad's 4 x 4 at the lower
  // right, the buttons in the rows above it and the cells to its left.
  function grid(zone, list) {
    let best = null;
    const maxCols = Math.floor((zone.w + GAP) / (TARGET + GAP));
    const maxRows = Math.floor((zone.h + GAP) / (TARGET + GAP));
    for (let cols = 4; cols <= maxCols; cols++) {
      for (let rows = 4; rows <= maxRows; rows++) {
        const runs = [];
        for (let r = 0; r < rows - 4; r++)
          runs.push({ row: r, col: 0, length: cols });
        if (cols > 4)
          for (let r = rows - 4; r < rows; r++)
            runs.push({ row: r, col: 0, length: cols - 4 });
        const cw = Math.min(CELL_MAX, (zone.w - (cols - 1) * GAP) / cols);
        const ch = Math.min(CELL_MAX, (zone.h - (rows - 1) * GAP) / rows);
        const size = Math.floor(Math.min(cw, ch));
        for (const split of [false, true]) {
          for (const wide of [true, false]) {
            const pieces = pack(list, runs, split, wide);
            if (!pieces)
              continue;
            // The size the longest word of a name gets in its button, at
            // most one that reads well.
            const font = Math.min(READ, Math.floor(Math.min.apply(null, pieces.map(function (p) {
              const n = p.unit.group ? p.ids.length : 1;
              return ((p.cells * cw + (p.cells - 1) * GAP - (n - 1) * GAP) / n - 4) / p.unit.word;
            }))));
            const beside = pieces.some(function (p) { return p.row >= rows - 4; });
            // Cells comfortably large first, groups kept whole, names read
            // well, larger cells, the rows above the keypad read before the
            // cells beside it, then the fewest cells.
            const score = [size >= COMFORT ? 1 : 0, split ? 0 : 1, font, size, beside ? 0 : 1, -cols * rows];
            if (!best || better(score, best.score))
              best = { cols: cols, rows: rows, cw: cw, ch: ch, pieces: pieces, score: score };
          }
        }
      }
    }
    return best;
  }

  // Where the window, the keypad and the buttons go. The window is as
  // large as it would be beside the keypad alone (scale), where the
  // buttons fit beside it; smaller where they do not. Below it (portrait,
  // tablets) or beside it, whichever lets it be larger.
  let layout = null;
  function plan(w, h, scale, exact) {
    let chosen = null;
    for (const beside of [false, true]) {
      for (let s = scale; s >= 0.1; s -= 0.005) {
        const t = exact(s);
        const ww = Math.round(DESIGN_WIDTH * t), wh = Math.round(DESIGN_HEIGHT * t);
        const zone = beside ? { w: w - 2 * MARGIN - ww - SPACE, h: h - 2 * MARGIN }
                            : { w: w - 2 * MARGIN, h: h - 2 * MARGIN - wh - SPACE };
        const cells = zone.w > 0 && zone.h > 0 ? grid(zone, units(t)) : null;
        if (!cells)
          continue;
        if (!chosen || t > chosen.scale + 1e-9 || (Math.abs(t - chosen.scale) < 1e-9 && better(cells.score, chosen.cells.score)))
          chosen = { scale: t, beside: beside, ww: ww, wh: wh, cells: cells };
        break;
      }
    }
    if (!chosen) {
      // Too small a screen for them: the keypad alone, as before.
      layout = null;
      panel.textContent = "";
      buttons.clear();
      return null;
    }
    const c = chosen.cells;
    const gw = c.cols * c.cw + (c.cols - 1) * GAP, gh = c.rows * c.ch + (c.rows - 1) * GAP;
    // The window and the cells together, in the middle of the page.
    const total = chosen.beside ? [chosen.ww + SPACE + gw, Math.max(chosen.wh, gh)]
                                : [Math.max(chosen.ww, gw), chosen.wh + SPACE + gh];
    const left = Math.max(0, Math.floor((w - total[0]) / 2)), top = Math.max(0, Math.floor((h - total[1]) / 2));
    let screen, origin;
    if (chosen.beside) {
      screen = [left, top + Math.floor((total[1] - chosen.wh) / 2)];
      origin = [left + chosen.ww + SPACE, top + Math.floor((total[1] - gh) / 2)];
    } else {
      screen = [left + Math.floor((total[0] - chosen.ww) / 2), top];
      origin = [left + Math.floor((total[0] - gw) / 2), top + chosen.wh + SPACE];
    }
    const cell = function (col, row, cols, rows) {
      return [origin[0] + col * (c.cw + GAP), origin[1] + row * (c.ch + GAP),
              cols * c.cw + (cols - 1) * GAP, rows * c.ch + (rows - 1) * GAP];
    };
    layout = { cell: cell, cols: c.cols, rows: c.rows, pieces: c.pieces, size: Math.min(c.cw, c.ch) };
    render();
    return { scale: chosen.scale, screen: screen, keypad: cell(c.cols - 4, c.rows - 4, 4, 4), gap: GAP,
             key: layout.size };
  }

  // --- the buttons --------------------------------------------------------

  const buttons = new Map();
  let state = null;
  let open = null; // the range box whose list is shown

  function program() {
    return page.qt;
  }

  // As the page places the window: [left, top, width, height] in CSS pixels.
  const place = page.place;

  // Each control's node in what the program sent last, by id.
  function nodes() {
    const found = new Map();
    if (!state)
      return found;
    for (const node of state.@field.nodes@) {
      found.set(node.@field.id@, node);
      for (const item of node.@field.items@ || [])
        found.set(item.@field.id@, item);
    }
    return found;
  }

  function button(id) {
    let b = buttons.get(id);
    if (!b) {
      b = document.createElement("button");
      b.type = "button";
      b.tabIndex = -1;
      b.dataset.for = id;
      b.innerHTML = "<span class='caption'></span><span class='value'></span>";
      buttons.set(id, b);
    }
    return b;
  }

  function groupElement(id) {
    let g = document.getElementById("touch-" + id);
    if (!g) {
      g = document.createElement("div");
      g.id = "touch-" + id;
      g.setAttribute("role", "radiogroup");
    }
    return g;
  }

  function setAttr(element, name, value) {
    if (value === null || value === undefined || value === false)
      element.removeAttribute(name);
    else if (element.getAttribute(name) !== String(value))
      element.setAttribute(name, value);
  }

  function setText(element, text) {
    if (element.textContent !== text)
      element.textContent = text;
  }

  // The text as large as its button lets it be, down to a size still read;
  // all buttons at once, so the page is laid out a few times, not once a
  // size and button.
  function fitText(list) {
    // Run at every change the program tells, so nothing is written where
    // nothing changed.
    const todo = list.filter(function (b) {
      const classes = [...b.classList].filter(function (c) { return c !== "tight"; }).join(" ");
      const key = [b.textContent, b.style.width, b.style.height, classes, b.getAttribute("aria-checked")].join("|");
      if (b.fitted === key)
        return false;
      b.fitted = key;
      return true;
    });
    if (!todo.length)
      return;
    const top = Math.max(12, Math.min(22, Math.round(layout.size * 0.3)));
    const over = function (b) { return b.scrollWidth > b.clientWidth + 1 || b.scrollHeight > b.clientHeight + 1; };
    for (const b of todo) {
      b.classList.remove("tight");
      b.style.fontSize = top + "px";
    }
    // A first guess from how far each overflows, then a step at a time.
    const sizes = todo.map(function (b) {
      const ratio = Math.max(b.scrollWidth / b.clientWidth, b.scrollHeight / b.clientHeight);
      return ratio > 1 ? Math.max(MIN_TYPE, Math.floor(top / ratio)) : top;
    });
    todo.forEach(function (b, i) { b.style.fontSize = sizes[i] + "px"; });
    for (let pass = 0; pass < 8; pass++) {
      const still = todo.filter(function (b, i) { return sizes[i] > MIN_TYPE && over(b); });
      if (!still.length)
        break;
      for (const b of still) {
        const i = todo.indexOf(b);
        sizes[i]--;
        b.style.fontSize = sizes[i] + "px";
      }
    }
    const tight = todo.map(over);
    todo.forEach(function (b, i) {
      b.wasTight = tight[i];
      b.classList.toggle("tight", tight[i]);
    });
  }

  function show(b, node, caption, value, rect, covered) {
    setAttr(b, "aria-label", node.@field.name@);
    setText(b.firstChild, caption);
    setText(b.lastChild, value);
    b.hidden = !!node.@field.hidden@ || covered;
    setAttr(b, "aria-disabled", node.@field.disabled@ ? "true" : null);
    if (rect)
      place(b, rect);
  }

  function role(node) {
    return { @role.check@: "checkbox", @role.radio@: "radio" }[node.@field.role@] || null;
  }

  function render() {
    if (!layout || !state)
      return;
    const found = nodes();
    setAttr(panel, "inert", state.@field.box@ ? "" : null);
    const order = [];
    for (const piece of layout.pieces) {
      const rect = layout.cell(piece.col, piece.row, piece.cells, 1);
      let host = null;
      if (piece.unit.group) {
        const g = groupElement(piece.unit.group);
        const node = found.get(piece.unit.group);
        if (node)
          setAttr(g, "aria-label", node.@field.name@);
        if (!order.includes(g))
          order.push(g);
        host = g;
      }
      const n = piece.ids.length;
      // Two controls in one place share it; a group's items split theirs.
      piece.ids.forEach(function (id, i) {
        const node = found.get(id);
        const b = button(id);
        if (!node) {
          b.hidden = true;
          return;
        }
        const share = piece.unit.group ? [rect[0] + i * (rect[2] + GAP) / n, rect[1], (rect[2] + GAP) / n - GAP, rect[3]]
                                       : rect;
        let caption = "", value = node.@field.name@;
        if (node.@field.role@ === "@role.edit@") {
          caption = node.@field.name@;
          value = node.@field.value@;
        } else if (piece.unit.group === "RadioGroup1") {
          caption = "уровень";
        } else if (piece.unit.group === "RG2") {
          // The sign the window shows in that mode.
          caption = node.@field.name@;
          value = SIGNS[id];
        }
        // СТАРТ is covered wherever СТОП shows, as on the window.
        const covered = id === "bb_start" && !!found.get("bb_Stop") && !found.get("bb_Stop").@field.hidden@;
        show(b, node, caption, value, share, covered);
        // A field's text, read after its name.
        setAttr(b, "aria-description", node.@field.role@ === "@role.edit@" ? node.@field.value@ : null);
        setAttr(b, "role", role(node));
        setAttr(b, "aria-checked", role(node) ? (node.@field.checked@ ? "true" : "false") : null);
        b.classList.toggle("field", node.@field.role@ === "@role.edit@");
        b.classList.toggle("focused", state.@field.focus@ === id);
        b.classList.toggle("open", open === id);
        if (node.@field.role@ === "@role.edit@" && (node.@field.list@ || []).length)
          setAttr(b, "aria-expanded", open === id ? "true" : "false");
        else
          setAttr(b, "aria-expanded", null);
        if (host) {
          if (b.parentNode !== host)
            host.appendChild(b);
        } else if (!order.includes(b)) {
          order.push(b);
        }
      });
    }
    order.forEach(function (e, i) {
      if (panel.children[i] !== e)
        panel.insertBefore(e, panel.children[i] || null);
    });
    renderList(found);
    fitText([...panel.querySelectorAll("button")].filter(function (b) {
      return !b.hidden && !b.classList.contains("item") && !b.classList.contains("open");
    }));
  }

  // A range box's list over all the cells, its own button first: a tap on
  // an item picks it, a tap on the box's button closes the list.
  function renderList(found) {
    let list = document.getElementById("touch-list");
    const node = open && found.get(open);
    if (!node || node.@field.disabled@ || node.@field.hidden@ || state.@field.box@ || state.@field.focus@ !== open)
      open = null;
    // The list takes the keypad's place too: a finger either picks or types.
    panel.classList.toggle("list", !!open);
    document.body.classList.toggle("choosing", !!open);
    if (!open) {
      if (list)
        list.remove();
      return;
    }
    if (!list) {
      list = document.createElement("div");
      list.id = "touch-list";
      list.setAttribute("role", "listbox");
      panel.appendChild(list);
    }
    setAttr(list, "aria-label", node.@field.name@);
    const items = node.@field.list@ || [];
    const own = buttons.get(open);
    place(own, layout.cell(0, 0, 1, 1));
    own.hidden = false;
    fitText([own]);
    while (list.children.length > items.length)
      list.lastChild.remove();
    items.forEach(function (text, i) {
      let item = list.children[i];
      if (!item) {
        item = document.createElement("button");
        item.type = "button";
        item.tabIndex = -1;
        item.className = "item";
        item.setAttribute("role", "option");
        list.appendChild(item);
      }
      item.dataset.index = i;
      setText(item, text);
      setAttr(item, "aria-selected", text === node.@field.value@ ? "true" : "false");
      const at = i + 1;
      item.hidden = at >= layout.cols * layout.rows;
      place(item, layout.cell(at % layout.cols, Math.floor(at / layout.cols), 1, 1));
      item.style.fontSize = Math.max(14, Math.min(24, Math.round(layout.size * 0.4))) + "px";
    });
  }

  function act(b) {
    const qt = program();
    if (!qt || !state || state.@field.box@ || b.getAttribute("aria-disabled") === "true" || b.hidden)
      return;
    if (b.classList.contains("item")) {
      const box = open;
      open = null;
      qt.@call.choose@(box, Number(b.dataset.index));
      render();
      return;
    }
    const id = b.dataset.for;
    const node = nodes().get(id);
    if (!node)
      return;
    if (node.@field.role@ !== "@role.edit@") {
      qt.@call.click@(id);
      return;
    }
    if (open === id) {
      open = null;
      render();
      return;
    }
    qt.@call.focus@(id);
    open = (node.@field.list@ || []).length ? id : null;
    render();
  }

  // Like the keypad: the button takes no focus, so the program's focused
  // control keeps the keys.
  panel.addEventListener("pointerdown", function (event) {
    if (event.target.closest("button"))
      event.preventDefault();
  });
  panel.addEventListener("click", function (event) {
    const b = event.target.closest("button");
    if (b && panel.contains(b))
      act(b);
  });
  // A tap on the window leaves the list.
  document.getElementById("screen").addEventListener("pointerdown", function () {
    if (open) {
      open = null;
      render();
    }
  }, true);

  // The window's first frame before the buttons: they follow it by one.
  let shown = false;
  function update(next) {
    state = next;
    if (shown) {
      render();
      return;
    }
    shown = true;
    requestAnimationFrame(function () { setTimeout(render, 0); });
  }

  page.touch = { plan: plan, update: update };
  page.fit();
  if (page.state)
    update(page.state);
})();
