// The viewer in a web page: lays the control out from its design table and
// passes the user's actions to the page's session on the server, which runs
// the control and answers with its state.
'use strict';

const params = new URLSearchParams(location.search);
let socket = null;
let design = null;
let nextId = 1;
let scale = 1;
let lists = {};            // the drop-down lists' entries, which change at run time
let types = {};            // the document types' titles by code
let messagesShown = 0;     // message boxes shown so far, to give each an id
const forms = [];          // the forms shown, innermost last
const cardElements = {};   // name -> element of the control
const formElements = {};   // "FORM.NAME" -> element

function send(message) {
    if (socket && socket.readyState === WebSocket.OPEN)
        socket.send(JSON.stringify(message));
}

// Every action of the user clears the status line.
function request(...words) {
    status('');
    send({ type: 'request', id: nextId++, request: words });
}

// The boxes' font is 8.25 points (165 twips); it never gets smaller than
// 14 px: on a narrow screen the card scrolls instead.
const kFontTwips = 165;
const kLeastScale = 14 / kFontTwips;

function px(twips, s = scale) { return Math.round(twips * s) + 'px'; }

// Places a control at its design's place at the scale s of its surface.
function place(el, s) {
    const d = el.design;
    el.style.left = px(d.left, s);
    el.style.top = px(d.top, s);
    el.style.width = px(el.fillWidth ?? d.width, s);
    el.style.height = px(d.height, s);
    el.style.fontSize = Math.round(kFontTwips * s) + 'px';
}

// A caption the design writes with its colon first showed that colon at its
// left end, where a right-to-left text puts a colon that comes last.
function shownCaption(text) {
    text = text ?? '';
    return text.startsWith(':') ? text.slice(1).trimEnd() + ':' : text;
}

// Paths and other left-to-right runs inside a Hebrew message keep their own
// order: each is set apart with the Unicode isolates. A path starts a text or
// follows a space, a colon, a quotation mark, an opening bracket or a hyphen
// (a Hebrew prefix: "מ-/tmp"); it is a drive ("c:\"), a scheme ("file:/")
// then a slash, or a slash with more after it, and runs to the next space,
// leaving closing punctuation and quotation marks outside. The desktop viewer
// isolates the same way.
function isolatePaths(text) {
    return String(text ?? '').replace(
        /(^|[\s:"'(\[-])((?:[A-Za-z]:[\\/]|(?:[A-Za-z][A-Za-z0-9+.-]*:\/)?[\\/](?=[^\s\u2066-\u2069]))[^\s\u2066-\u2069]*?)(?=[.,;:!?)\]"']*(?:\s|$))/g,
        (all, before, path) => before + '\u2066' + path + '\u2069');
}

// The boxes that hold a path read left to right.
function holdsPath(d) {
    return d.kind === 'dirs' || d.kind === 'drives' || /(Path|File)$/.test(d.name);
}

// One control of a design table; name is what requests call it.
function makeControl(d, name, s) {
    let el;
    switch (d.kind) {
    case 'text':
        el = document.createElement('input');
        el.type = 'text';
        el.value = d.text;
        if (d.grey) el.classList.add('grey');
        // What is sent is what the control holds, so it counts as shown.
        const send = () => {
            el.shownValue = el.value;
            request('set', name, el.value);
        };
        el.addEventListener('change', send);
        el.addEventListener('blur', () => request('lostfocus', name));
        el.addEventListener('keydown', event => {
            // Enter in a search box runs its label's search.
            const label = el.searchLabel;
            if (event.key !== 'Enter' || !label) return;
            event.preventDefault();
            send();
            runLabel(label);
        });
        break;
    case 'combo':
    case 'drives':
        el = document.createElement('select');
        fillOptions(el, d.entries);
        el.addEventListener('change', () => request('set', name, el.selectedIndex));
        el.addEventListener('blur', () => request('lostfocus', name));
        break;
    case 'list':
        el = document.createElement('select');
        el.size = 4;
        el.addEventListener('change', () => request('set', name, el.selectedIndex));
        el.addEventListener('dblclick', () => request('dblclick', name));
        break;
    case 'dirs':
        el = document.createElement('input');
        el.type = 'text';
        el.addEventListener('change', () => request('set', name, el.value));
        break;
    case 'check': {
        el = document.createElement('label');
        const box = document.createElement('input');
        box.type = 'checkbox';
        const text = document.createElement('span');
        text.textContent = shownCaption(d.caption);
        el.append(box, text);
        box.addEventListener('change', () => request('set', name, box.checked ? 1 : 0));
        break;
    }
    case 'button':
        el = document.createElement('button');
        el.type = 'button';
        el.textContent = d.caption || buttonPicture(d.picture);
        if (!d.caption) el.setAttribute('aria-label', d.toolTip || d.picture || d.name);
        el.addEventListener('click', () => request('click', name));
        break;
    case 'shape':
        el = document.createElement('div');
        el.classList.add('shape');
        if (/fill/i.test(d.name)) el.classList.add('fill');
        break;
    case 'grid':
        el = document.createElement('div');
        el.classList.add('grid');
        el.append(document.createElement('table'));
        el.querySelector('table').setAttribute('aria-label', d.toolTip || 'שורות');
        el.addEventListener('dblclick', () => request('dblclick', name));
        el.addEventListener('keydown', event => gridKey(el, event));
        break;
    default:
        el = document.createElement('div');
        el.classList.add('label');
        el.textContent = shownCaption(d.caption);
        // A caption keeps close to the field it names, which stands to its left.
        if (d.labelFor) el.style.textAlign = 'left';
        if (d.bold) {
            // A search label: a button that Tab reaches and Enter or Space runs.
            el.classList.add('bold');
            el.setAttribute('role', 'button');
            el.tabIndex = 0;
            el.addEventListener('keydown', event => {
                if (event.key !== 'Enter' && event.key !== ' ') return;
                event.preventDefault();
                runLabel(name);
            });
        }
        // The first press of a double click is a click, as on the desktop.
        el.addEventListener('click', () => request('click', name));
        el.addEventListener('dblclick', () => request('dblclick', name));
    }
    el.id = 'ctl-' + name.replace('.', '-');
    el.dataset.control = name;
    el.dataset.kind = d.kind;
    el.design = d;
    el.classList.add('ctl');
    if (d.color && d.color !== '#000000') el.style.color = d.color;
    if (d.toolTip) el.title = d.toolTip;
    if (holdsPath(d)) el.dir = 'ltr';
    place(el, s);
    return el;
}

// A search label's search, from the keyboard: what its double click sends
// (each label answers either the click or the double click).
function runLabel(name) {
    request('click', name);
    request('dblclick', name);
}

// The fields the design gives no caption, named for those who cannot see
// where they stand.
const kUncaptioned = {
    'txtAddress2': 'כתובת, שורה שנייה',
    'frmOpenDir.MainDir': 'תיקייה ראשית',
    'frmOpenDir.cmbCompany': 'החברות שנמצאו',
    'frmItemPics.txtPicX': 'גודל תמונה: רוחב',
};

// Gives each box and list of a surface the name of the caption that labels
// it in the design; one without a caption is named by its tip or its name.
// The box of a search label runs that label's search on Enter.
function nameFields(elements) {
    const captions = {};
    for (const el of elements)
        if (el.design.labelFor) captions[el.design.labelFor] = el;
    for (const el of elements) {
        const d = el.design;
        if (!['text', 'combo', 'drives', 'list', 'dirs'].includes(d.kind)) continue;
        const caption = captions[d.name];
        if (caption) {
            el.setAttribute('aria-labelledby', caption.id);
            if (caption.design.bold && d.kind === 'text') el.searchLabel = caption.dataset.control;
        } else {
            el.setAttribute('aria-label', kUncaptioned[el.dataset.control] || d.toolTip || d.name);
        }
    }
}

// The grid's rows are reached by Tab (the current row) and the arrows; each
// row reached becomes the grid's current row.
function gridKey(el, event) {
    const rows = [...el.querySelectorAll('tr[tabindex]')];
    const at = rows.indexOf(document.activeElement);
    if (at < 0) return;
    const to = { ArrowDown: at + 1, ArrowUp: at - 1, Home: 0, End: rows.length - 1 }[event.key];
    if (to === undefined || event.ctrlKey) return;
    event.preventDefault();
    rows[Math.max(0, Math.min(rows.length - 1, to))]?.focus();
}

function buttonPicture(picture) {
    return { folder: '\u2026', print: '\u2399', settings: '\u2699' }[
        String(picture).toLowerCase()] || picture || '';
}

function fillOptions(select, entries) {
    const same = select.options.length === entries.length &&
        [...select.options].every((o, i) => o.textContent === entries[i]);
    if (same) return;
    select.replaceChildren(...entries.map(text => {
        const option = document.createElement('option');
        option.textContent = text;
        return option;
    }));
}

// A form's grid is edited in place, as on the desktop: each cell below the
// headings is a text box that sets its cell when changed.
function fillGrid(el, rows, gridName) {
    const table = el.querySelector('table');
    const editable = gridName.includes('.');
    const focused = editable && table.contains(document.activeElement) ? document.activeElement : null;
    const cells = table.querySelectorAll('tr');
    if (focused && cells.length === rows.length) {
        // Keeps the box being typed in; the others take the state.
        rows.forEach((row, r) => row.forEach((text, c) => {
            const input = cells[r].children[c]?.querySelector('input');
            if (input && input !== focused) input.value = text;
        }));
        return;
    }
    // The same rows again keep the table, and with it the row reached by keys.
    const shown = JSON.stringify(rows);
    if (table.rowsShown === shown) return;
    table.rowsShown = shown;
    const current = table.querySelector('tr.current')?.dataset.row;
    const hadFocus = table.contains(document.activeElement);
    table.replaceChildren(...rows.map((cells, r) => {
        const tr = document.createElement('tr');
        tr.dataset.row = r;
        // The heading row names the columns; the others take turns at Tab.
        if (r > 0 && !editable) tr.tabIndex = String(r) === (current ?? '1') ? 0 : -1;
        cells.forEach((cell, c) => {
            const td = document.createElement(r === 0 ? 'th' : 'td');
            if (r === 0) td.scope = 'col';
            if (editable && r > 0) {
                const input = document.createElement('input');
                input.type = 'text';
                input.value = cell;
                input.dataset.cell = `${r},${c}`;
                input.setAttribute('aria-label', `${rows[0][c] || c + 1} ${r}`);
                input.addEventListener('change', () => request('set', gridName, r, c, input.value));
                td.append(input);
            } else {
                td.textContent = cell;
            }
            tr.append(td);
        });
        const choose = () => {
            if (tr.classList.contains('current')) return;
            table.querySelectorAll('tr.current').forEach(t => t.classList.remove('current'));
            tr.classList.add('current');
            if (tr.hasAttribute('tabindex')) {
                table.querySelectorAll('tr[tabindex]').forEach(t => { t.tabIndex = -1; });
                tr.tabIndex = 0;
            }
            request('select', gridName, r);
        };
        tr.addEventListener('click', choose);
        tr.addEventListener('focusin', choose);
        if (String(r) === current) tr.classList.add('current');
        return tr;
    }));
    if (hadFocus) table.querySelector('tr[tabindex="0"]')?.focus();
}

// Shows one control's value from the state.
function showValue(el, value, name) {
    if (!el || value === undefined) return;
    switch (el.dataset.kind) {
    case 'text':
    case 'dirs':
        // A box being typed in keeps what is typed; one that only has the
        // focus shows the new value.
        if (document.activeElement !== el || el.value === (el.shownValue ?? el.value)) {
            el.value = value ?? '';
            el.shownValue = el.value;
        }
        break;
    case 'combo':
        if (lists[name]) fillOptions(el, lists[name]);
        el.selectedIndex = value;
        break;
    case 'list':
    case 'drives':
        fillOptions(el, value.entries || []);
        el.selectedIndex = value.index;
        if (value.enabled === false) el.disabled = true; else el.disabled = false;
        break;
    case 'check':
        el.querySelector('input').checked = value === 1;
        el.querySelector('input').indeterminate = value === 2;
        break;
    case 'shape':
        el.fillWidth = value;
        el.style.width = px(value);
        break;
    case 'grid':
        fillGrid(el, value, name);
        break;
    default:
        el.textContent = shownCaption(value);
    }
}

function showState(state) {
    if (!state) return;
    window.lastState = state;
    showTitle(state);
    lists = state.lists || lists;
    if (state.ReadingOrder !== undefined)
        menuItem('readingOrder').setAttribute('aria-checked', String(state.ReadingOrder !== 0));
    for (const [name, value] of Object.entries(state.controls || {}))
        showValue(cardElements[name], value, name);
    if (cardElements.DocLines) showValue(cardElements.DocLines, state.grid, 'DocLines');
    for (const [form, info] of Object.entries(state.forms || {}))
        for (const [name, value] of Object.entries(info.controls || {}))
            showValue(formElements[form + '.' + name], value, form + '.' + name);
}

// The card fits the window when its text can stay 14 px or more; on a
// narrower window it keeps that size and the page scrolls.
function cardScale() {
    const menu = document.getElementById('menubar').offsetHeight;
    const statusLine = 32;
    const fit = Math.min(document.documentElement.clientWidth / design.card.width,
                         (window.innerHeight - menu - statusLine) / design.card.height);
    return Math.min(Math.max(fit, kLeastScale), 1.6);
}

// A side form fits the window with its buttons, within the card's scale.
function formScale(layout) {
    const fit = Math.min((window.innerWidth - 40) / layout.width,
                         (window.innerHeight - 80) / layout.height);
    return Math.max(Math.min(fit, scale), kLeastScale);
}

function layOut() {
    const card = document.getElementById('card');
    scale = cardScale();
    card.style.width = px(design.card.width);
    card.style.height = px(design.card.height);
    card.replaceChildren();
    for (const d of optionRowsRightToLeft(design.card.controls)) {
        const el = makeControl(d, d.name, scale);
        cardElements[d.name] = el;
        card.append(el);
    }
    nameFields(Object.values(cardElements));
}

// Whether Tab stops at a control of this design.
function takesTab(d) {
    return d.kind === 'label' ? Boolean(d.bold) : d.kind !== 'shape';
}

// The design lists the option rows from left to right, and Tab follows the
// page's order. A row of options is a check box and every control Tab
// reaches whose vertical centre lies within the check box's height; the rows
// go top first, each from its right-most control to its left-most, where the
// first of them stood. The other controls keep their order, as on the desktop.
function optionRowsRightToLeft(controls) {
    const rows = [];
    const rowOf = d => rows.find(row =>
        d.top + d.height / 2 >= row.top && d.top + d.height / 2 <= row.top + row.height);
    for (const d of controls)
        if (d.kind === 'check' && !rowOf(d)) rows.push({ top: d.top, height: d.height, members: [] });
    for (const d of controls)
        if (takesTab(d)) rowOf(d)?.members.push(d);
    rows.sort((a, b) => a.top - b.top);
    const options = rows.flatMap(row =>
        row.members.sort((a, b) => (b.left + b.width) - (a.left + a.width)));
    const order = [];
    for (const d of controls) {
        if (!options.includes(d)) order.push(d);
        else if (d === controls.find(c => options.includes(c))) order.push(...options);
    }
    return order;
}

// A new window size places the controls anew; nothing is made again, so the
// focus and what is being typed stay.
function placeAgain() {
    scale = cardScale();
    const card = document.getElementById('card');
    card.style.width = px(design.card.width);
    card.style.height = px(design.card.height);
    for (const el of Object.values(cardElements)) place(el, scale);
    for (const dialog of forms) {
        const layout = design.forms[dialog.dataset.form];
        if (!layout) continue;
        const s = formScale(layout);
        const body = dialog.querySelector('.form-body');
        body.style.width = px(layout.width, s);
        body.style.height = px(layout.height, s);
        for (const el of body.querySelectorAll(':scope > .ctl')) place(el, s);
    }
}

// The tab names the document shown and its company, by the company's own
// title (or its folder's name when it has none).
function showTitle(state) {
    const company = String(state.companyTitle ?? '');
    const parts = [];
    if (state.shown && state.doc) {
        const type = types[state.doc.header.type] || '';
        parts.push(`${type} ${state.controls?.txtReference1 ?? ''}`.trim());
    }
    if (company) parts.push(company);
    parts.push('Dovrel');
    document.title = parts.join(' – ');
}

// While a details or item-key search is in effect it looks only at the
// account in the account box; the status line says so.
function searchScope(state) {
    const by = String(state.PubSearchBy || '').toLowerCase();
    const account = String(state.controls?.txtAccountKey ?? '');
    if ((by !== 'details' && by !== 'itemkey') || account === '') return '';
    return ` - בחיפוש בכרטיס ${account.trim().replace(/[\u0000-\u001f\u007f-\u009f]/g, '\ufffd')} בלבד`;
}

// The status line after a document was read, in the desktop's words.
function documentStatus(state) {
    const shown = state.shown;
    if (!shown) return 'לא נמצא מסמך' + searchScope(state);
    let text = `מסמך ${state.controls?.txtReference1 ?? ''}, רשומה ${shown.record}`;
    if (shown.records) text += ` מתוך ${shown.records}`;
    if (shown.ending === 'cutShort')
        text += ' - המסמך פגום: הוא נקטע בסוף הקובץ, וחלק משורותיו חסר';
    else if (shown.ending === 'runsIntoHeader')
        text += ' - המסמך פגום: מספר השורות שלו גולש אל המסמך הבא; מוצגות רק שורותיו';
    return text + searchScope(state);
}

// What the server says failed, in the page's language; the detail after
// the known words (a path, a name) is kept as it came.
const kFailures = [
    ['Path not found', 'התיקייה לא נמצאה'],
    ['Invalid use of Null', 'חסר ערך'],
    ['A form is shown', 'טופס פתוח; סגרו אותו קודם'],
    ['A message box is shown', 'הודעה פתוחה; ענו עליה קודם'],
    ['No company of this server\'s folders is chosen', 'לא נבחרה חברה מתיקיות השרת'],
    ['The company has none of the document files', 'קבצי מסמכים לא נמצאו'],
];

function failureText(error) {
    const text = String(error ?? '');
    for (const [english, hebrew] of kFailures)
        if (text.startsWith(english)) {
            const rest = text.slice(english.length).replace(/^[:\s]+/, '');
            return rest ? `${hebrew}: ${rest}` : hebrew;
        }
    return 'הפעולה נכשלה: ' + text;
}

function showMessage(message) {
    const dialog = document.createElement('dialog');
    dialog.dataset.message = message.icon;
    const title = document.createElement('div');
    title.className = 'title';
    title.textContent = message.title;
    title.id = 'message-title-' + ++messagesShown;
    dialog.setAttribute('aria-labelledby', title.id);
    const text = document.createElement('div');
    text.className = 'text';
    text.textContent = isolatePaths(message.text);
    const buttons = document.createElement('div');
    buttons.className = 'buttons';
    const answers = message.buttons === 'ok' ? [['ok', 'אישור']] : [['yes', 'כן'], ['no', 'לא']];
    for (const [answer, caption] of answers) {
        const button = document.createElement('button');
        button.type = 'button';
        button.dataset.answer = answer;
        button.textContent = caption;
        button.addEventListener('click', () => {
            send({ type: 'answer', answer });
            dialog.close();
            dialog.remove();
        });
        buttons.append(button);
    }
    // Escape answers as the box's close button would.
    dialog.addEventListener('cancel', event => {
        event.preventDefault();
        buttons.querySelector(message.buttons === 'ok' ? '[data-answer=ok]' : '[data-answer=no]')
            .click();
    });
    dialog.append(title, text, buttons);
    document.body.append(dialog);
    dialog.showModal();
}

// Enter in a side form presses the button the focused field names, or the
// form's default one, as on the desktop; a button presses itself, and a grid
// and a search label keep their own Enter. The field's text goes first, so
// what was typed is never lost.
function formEnter(event, form, layout) {
    if (event.key !== 'Enter' || event.defaultPrevented || event.isComposing ||
        event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    const field = event.target.closest('.ctl');
    const d = field?.design;
    if (!d || d.kind === 'button' || d.kind === 'grid') return;
    const target = d.enterButton || layout.controls.find(c => c.isDefault)?.name;
    const button = target && formElements[form + '.' + target];
    if (!button || button.disabled) return;
    event.preventDefault();
    if (d.kind === 'text' || d.kind === 'dirs') {
        field.shownValue = field.value;
        request('set', field.dataset.control, field.value);
    }
    request('click', button.dataset.control);
}

function showForm(name, state) {
    const layout = design.forms[name];
    const dialog = document.createElement('dialog');
    dialog.dataset.form = name;
    const header = document.createElement('header');
    const caption = document.createElement('span');
    caption.textContent = layout ? layout.caption : name;
    caption.id = 'form-title-' + name;
    dialog.setAttribute('aria-labelledby', caption.id);
    const close = document.createElement('button');
    close.type = 'button';
    close.textContent = '\u2715';
    close.setAttribute('aria-label', 'סגירה');
    close.dataset.control = name + '.close';
    close.addEventListener('click', () => send({ type: 'close' }));
    header.append(caption, close);
    const body = document.createElement('div');
    body.className = 'form-body';
    if (layout) {
        const s = formScale(layout);
        body.style.width = px(layout.width, s);
        body.style.height = px(layout.height, s);
        const made = layout.controls.map(d => {
            const el = makeControl(d, name + '.' + d.name, s);
            formElements[name + '.' + d.name] = el;
            body.append(el);
            return el;
        });
        nameFields(made);
        body.addEventListener('keydown', event => formEnter(event, name, layout));
    }
    dialog.addEventListener('cancel', event => {
        event.preventDefault();
        send({ type: 'close' });
    });
    dialog.append(header, body);
    document.body.append(dialog);
    forms.push(dialog);
    dialog.showModal();
    showState(state);
}

function closeForm(name) {
    const dialog = document.querySelector(`dialog[data-form="${CSS.escape(name)}"]`);
    if (!dialog) return;
    for (const key of Object.keys(formElements))
        if (key.startsWith(name + '.')) delete formElements[key];
    dialog.close();
    dialog.remove();
    forms.splice(forms.indexOf(dialog), 1);
}

// The status line: one text, with paths kept left to right, and a link
// when there is something to open.
function status(text, link) {
    const el = document.getElementById('status');
    el.textContent = isolatePaths(text);
    if (link) {
        const a = document.createElement('a');
        a.href = link;
        a.target = '_blank';
        a.rel = 'noopener';
        a.textContent = 'פתיחה';
        el.append(' ', a);
    }
}

function started(message) {
    design = message.design;
    types = message.types || {};
    layOut();
    showState(message.state);
    // The focus starts in the form, in its first text box, so the keys work
    // and show where they are at once.
    if (document.activeElement === document.body)
        document.querySelector('#card input[type="text"]:not(:disabled)')?.focus();
    document.body.dataset.ready = '1';
    // The address may name a document to show, as the desktop viewer's
    // command line does. Without one the page opens on the first delivery
    // note of the only company it serves, or on the chooser when there are
    // several; an account from the address is left for the user to search.
    const compDir = params.get('CompDir');
    const companies = message.companies || [];
    if (compDir)
        showFromAddress(compDir);
    else if (params.has('AccountKey') || companies.length === 0)
        return;
    else if (companies.length === 1)
        request('call', 'ShowDoc', companies[0], 20, 2);
    else
        request('click', 'CmdDir');
}

function showFromAddress(compDir) {
    const type = params.get('type') ?? '20';
    const start = params.get('start') ?? '2';
    if (!/^\d{1,5}$/.test(type) || !types[Number(type)])
        return status(`סוג מסמך לא ידוע: ${type}`);
    if (!/^\d{1,9}$/.test(start) || Number(start) < 1)
        return status(`מקום התחלה לא תקין: ${start}`);
    request('call', 'ShowDoc', compDir, Number(type), Number(start));
}

function receive(event) {
    const message = JSON.parse(event.data);
    switch (message.type) {
    case 'hello': started(message); break;
    case 'reply':
        showState(message.state);
        if (!message.ok) status(failureText(message.error));
        else if (message.read && message.state) status(documentStatus(message.state));
        document.body.dataset.replies = String(Number(document.body.dataset.replies || 0) + 1);
        break;
    case 'message': showMessage(message); break;
    case 'form': showForm(message.name, message.state); break;
    case 'formClosed': closeForm(message.name); break;
    case 'progress':
        if (cardElements.ProgressFill) showValue(cardElements.ProgressFill, message.fill);
        break;
    case 'print':
        window.open(message.url, '_blank', 'noopener');
        status('הדף להדפסה נפתח בלשונית חדשה', message.url);
        break;
    case 'openFormat': openFormatMade(message); break;
    case 'clipboard':
        if (navigator.clipboard) navigator.clipboard.writeText(message.text).catch(() => {});
        break;
    }
}

function connect() {
    const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
    const query = new URLSearchParams();
    for (const key of ['SettingID', 'AccountKey'])
        if (params.has(key)) query.set(key, params.get(key));
    socket = new WebSocket(`${scheme}//${location.host}/ws?${query}`);
    socket.addEventListener('message', receive);
    socket.addEventListener('close', () => {
        document.body.dataset.closed = '1';
        status('החיבור לשרת נסגר; טען את הדף מחדש.');
    });
}

// The View menu: the control's reading order, and the browser's full screen.
const menuButton = document.getElementById('menu-view');
const menuItems = document.getElementById('menu-view-items');
function menuItem(name) { return menuItems.querySelector(`[data-menu="${name}"]`); }

function openMenu(open, focusFirst) {
    menuItems.hidden = !open;
    menuButton.setAttribute('aria-expanded', String(open));
    if (open && focusFirst) menuItems.querySelector('button').focus();
}

function menuChosen(name) {
    openMenu(false);
    menuButton.focus();
    if (name === 'openFormat') {
        openFormatDialog.showModal();
    } else if (name === 'readingOrder') {
        const on = menuItem('readingOrder').getAttribute('aria-checked') === 'true';
        request('call', 'ReadingOrder', on ? 0 : 1);
    } else if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
    } else if (document.documentElement.requestFullscreen) {
        document.documentElement.requestFullscreen()
            .catch(() => status('הדפדפן לא התיר מסך מלא.'));
    }
}

// The open format: the VAT id and the range go to the session, which answers
// with the archive of the OPENFRMT folder to save and the report to print.
const openFormatDialog = document.getElementById('open-format');
openFormatDialog.addEventListener('close', () => {
    if (openFormatDialog.returnValue !== 'ok') return;
    const form = openFormatDialog.querySelector('form');
    send({ type: 'openFormat', id: nextId++, vatId: form.vatId.value,
           fromDate: form.fromDate.value, toDate: form.toDate.value });
    status('מפיק קבצי ממשק פתוח...');
});

function openFormatMade(message) {
    if (!message.ok) {
        status(failureText(message.error));
        return;
    }
    const link = document.createElement('a');
    link.href = message.download;
    link.download = 'OPENFRMT.zip';
    document.body.append(link);
    link.click();
    link.remove();
    window.open(message.report, '_blank', 'noopener');
    status('קבצי ממשק פתוח: ' + message.folder);
}

// A click from the keyboard (Enter, Space) opens the menu on its first item.
menuButton.addEventListener('click', event =>
    openMenu(menuItems.hidden, event.detail === 0));
menuButton.addEventListener('keydown', event => {
    if (event.key === 'ArrowDown') {
        event.preventDefault();
        openMenu(true, true);
    }
});
menuItems.addEventListener('click', event => {
    const chosen = event.target.closest('[data-menu]');
    if (chosen) menuChosen(chosen.dataset.menu);
});
menuItems.addEventListener('keydown', event => {
    const items = [...menuItems.querySelectorAll('button')];
    const at = items.indexOf(document.activeElement);
    const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
    if (step) {
        event.preventDefault();
        items[(at + step + items.length) % items.length].focus();
    } else if (event.key === 'Escape') {
        event.preventDefault();
        openMenu(false);
        menuButton.focus();
    }
});
document.addEventListener('click', event => {
    if (!event.target.closest('#menubar')) openMenu(false);
});
document.getElementById('menubar').addEventListener('focusout', event => {
    if (!event.relatedTarget || !event.relatedTarget.closest('#menubar')) openMenu(false);
});
document.addEventListener('fullscreenchange', () =>
    menuItem('fullScreen').setAttribute('aria-checked', String(!!document.fullscreenElement)));

window.addEventListener('resize', () => {
    if (design) placeAgain();
});

// The desktop's keys: Page Up and Page Down for the previous and next
// document, Ctrl+Home and Ctrl+End for the first and last. The button takes
// the focus first, so a box being typed in gives up its text as on a click.
function navigationButton(event) {
    if (event.altKey || event.shiftKey || event.metaKey) return null;
    if (!event.ctrlKey && event.key === 'PageUp') return 'PrevButt';
    if (!event.ctrlKey && event.key === 'PageDown') return 'NextButt';
    if (event.ctrlKey && event.key === 'Home') return 'FirstButt';
    if (event.ctrlKey && event.key === 'End') return 'LastButt';
    return null;
}

document.addEventListener('keydown', event => {
    const name = navigationButton(event);
    if (!name || !design || document.querySelector('dialog[open]')) return;
    event.preventDefault();
    const button = cardElements[name];
    if (!button || button.disabled) return;
    button.focus();
    button.click();
});

connect();
