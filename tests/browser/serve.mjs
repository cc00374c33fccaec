// Runs `dovrel serve` over a copy of the demo company on a free loopback
// port and drives the page in Debian's Chromium: the first delivery note in
// reading order, the View menu, moving, a name search, the picture settings,
// the control's message box, printing, the open format, the company chooser
// (Enter on its list, and in the picture settings, as on the desktop), an account from
// the address, two pages apart, and a closed tab ending its session; then a
// clerk's day from the keyboard: the page opening on the only company, the
// desktop's keys, the status line, the captions and paths in their order, a
// type picked and the tab's title, the fit at 1366×768 and at a phone's
// width, the refusal pages, and axe-core over the page, its side forms and a
// message box. Saves screenshots of the page.
//
// node serve.mjs DOVREL DEMO_DIR OUT_DIR
import { execFileSync, spawn } from 'node:child_process';
import { request as httpRequest } from 'node:http';
import { cpSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { launchChromium } from './chromium.mjs';

// axe-core, like the driver, comes from npm ci in tests/browser.
const axe = await import('axe-core').then(module => module.default, () => {
    console.error('axe-core is not installed: run npm ci in tests/browser');
    process.exit(process.env.CI ? 1 : 77);
});

const [dovrel, demo, outArg] = process.argv.slice(2);
const outDir = resolve(outArg);

rmSync(outDir, { recursive: true, force: true });
const root = join(outDir, 'root');
mkdirSync(join(root, 'empty'), { recursive: true });
cpSync(demo, join(root, 'demo'), { recursive: true });
const company = join(root, 'demo');
// A one-pixel picture for the printed page's logo.
writeFileSync(join(company, 'logo.png'), Buffer.from(
    'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
    'base64'));
const env = { ...process.env, XDG_CONFIG_HOME: join(outDir, 'config') };
// The control's state after showing the first delivery note, from the
// automation host (show --json gives the document, not the controls).
const shown = JSON.parse(execFileSync(dovrel, ['host'], {
    encoding: 'utf8', env, input: JSON.stringify(['call', 'ShowDoc', company, 20, 2]) + '\n',
})).state;
const firstCustomer = shown.controls.txtCustomerName;
// The page reads in order: its texts are those the demo company was made
// from, while the host's state above has the logical order.
const demoJson = JSON.parse(readFileSync(new URL('../../samples/demo.json', import.meta.url), 'utf8'));
const firstDoc = demoJson.documents.find(doc =>
    doc.type === 20 && doc.reference === shown.controls.txtReference1);

const failures = [];
const expect = (what, got, want) => {
    if (got !== want)
        failures.push(`${what}: got ${JSON.stringify(got)}, expected ${JSON.stringify(want)}`);
};

const server = spawn(dovrel, ['serve', '--root', root, '--listen', '127.0.0.1:0'],
                     { env, stdio: ['ignore', 'pipe', 'pipe'] });
let log = '';
server.stderr.on('data', chunk => { log += chunk; });
const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server printed no address')), 20000);
    createInterface({ input: server.stdout }).once('line', line => {
        clearTimeout(timer);
        resolve(line.trim());
    });
    server.once('exit', code => reject(new Error(`the server ended with ${code}: ${log}`)));
});

const browser = await launchChromium();
const value = (tab, name) => tab.locator(`[data-control="${name}"]`).inputValue();
const descriptions = tab => tab.locator('[data-control="DocLines"] tr:not(:first-child) td:nth-child(3)')
    .allInnerTexts().then(texts => texts.map(text => text.trim()).filter(Boolean));
const addressIs = (tab, text) => tab.waitForFunction(want =>
    document.querySelector('[data-control="txtAddress1"]').value === want, text);
// Waits until every request sent so far has its reply.
const settle = async tab => {
    await tab.waitForFunction(() => document.body.dataset.ready === '1');
    await tab.waitForTimeout(150);
};
const openPage = async (context, query) => {
    const tab = await context.newPage();
    await tab.goto(url + query);
    await settle(tab);
    return tab;
};
const answerBox = async (tab, answer) => {
    const box = tab.locator('dialog[data-message]');
    await box.waitFor();
    const text = await box.locator('.text').innerText();
    await box.locator(`[data-answer="${answer}"]`).click();
    return text;
};

const statusIs = (tab, text) => tab.waitForFunction(want =>
    document.getElementById('status').textContent === want, text).catch(async () =>
    failures.push(`status: got ${JSON.stringify(await tab.locator('#status').textContent())}, ` +
                  `expected ${JSON.stringify(text)}`));
const focusedControl = tab => tab.evaluate(() => document.activeElement.closest('[data-control]')
    ?.dataset.control ?? '');

// Opens a side form with its button, looks at it, and closes it.
const sideForm = async (tab, opener, form, look) => {
    await tab.click(`[data-control="${opener}"]`);
    const dialog = tab.locator(`dialog[data-form="${form}"]`);
    await dialog.waitFor();
    await look(dialog);
    await dialog.locator(`[data-control="${form}.close"]`).click();
    await dialog.waitFor({ state: 'detached' });
};

// axe-core over what the page shows now: nothing critical or serious.
const checkAccess = async (tab, what) => {
    await tab.evaluate(axe.source);
    const found = await tab.evaluate(() => window.axe.run(document).then(result =>
        result.violations.filter(v => v.impact === 'critical' || v.impact === 'serious')
            .map(v => `${v.id} (${v.impact}): ${v.nodes.map(n => n.target.join(' ')).join(', ')}`)));
    for (const violation of found)
        failures.push(`accessibility of ${what}: ${violation}`);
};

// The page without an address opens on the only company's first delivery
// note; from there a day at the keyboard, the status line telling it.
async function keyboardDay(browser, q) {
    const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
    const tab = await openPage(context, '');
    await tab.waitForFunction(() => document.querySelector('[data-control="txtCustomerName"]').value !== '');
    expect('the page opens on the first delivery note', await value(tab, 'txtCustomerName'), firstCustomer);
    const reference = shown.controls.txtReference1;
    expect('status of the document shown',
           /^מסמך \S+, רשומה 2 מתוך \d+$/.test(await tab.locator('#status').textContent()), true);
    expect('the tab names the document and the company', await tab.title(),
           `תעודת משלוח ${reference} – ${demoJson.company.title} – Dovrel`);
    expect('the focus starts in a box of the form', await tab.evaluate(() =>
        document.activeElement.closest('#card') !== null && document.activeElement.type === 'text'), true);
    expect('the box with the focus shows the company all the same', await value(tab, 'txtCompPath'), company);
    await checkAccess(tab, 'the page');

    // Page Down and Page Up, Ctrl+End and Ctrl+Home, from inside a box.
    const customer = () => value(tab, 'txtCustomerName');
    const customerIsNot = name => tab.waitForFunction(want =>
        document.querySelector('[data-control="txtCustomerName"]').value !== want, name);
    await tab.focus('[data-control="txtDetails"]');
    await tab.keyboard.press('PageDown');
    await customerIsNot(firstCustomer);
    await tab.keyboard.press('PageUp');
    await tab.waitForFunction(want =>
        document.querySelector('[data-control="txtCustomerName"]').value === want, firstCustomer);
    await tab.keyboard.press('Control+End');
    const lastDoc = demoJson.documents.filter(doc => doc.type === 20).pop();
    await tab.waitForFunction(want => document.querySelector('[data-control="txtReference1"]').value === want,
                              lastDoc.reference, { timeout: 5000 }).catch(() => {});
    expect('Ctrl+End shows the last delivery note', await value(tab, 'txtReference1'), lastDoc.reference);
    await tab.keyboard.press('Control+Home');
    await tab.waitForFunction(want =>
        document.querySelector('[data-control="txtCustomerName"]').value === want, firstCustomer);

    // Tab reaches the five search labels and the grid's rows.
    await tab.focus('#menu-view');
    const reached = new Set();
    for (let i = 0; i < 60; ++i) {
        await tab.keyboard.press('Tab');
        reached.add(await focusedControl(tab));
    }
    for (const label of ['Label1', 'LblReference1', 'Label2', 'lblDetails', 'lblItemKey'])
        expect(`Tab reaches the search label ${label}`, reached.has(label), true);
    expect('Tab reaches the lines', reached.has('DocLines'), true);
    // The option rows take Tab from right to left, top row first.
    await tab.focus('[data-control="CmbDocLang"]');
    const options = ['CmbDocLang'];
    for (let i = 0; i < 8; ++i) {
        await tab.keyboard.press('Tab');
        options.push(await focusedControl(tab));
    }
    expect('the option rows tab right to left', options.join(' '), 'CmbDocLang ChkWithDrawing ' +
           'txtTitle ChkUseFName chkLineDisc ChkShowTotalFC ChkShowDetails cmbRules txtFromDate');
    await tab.focus('[data-control="DocLines"] tr[tabindex="0"]');
    await tab.keyboard.press('ArrowDown');
    expect('the arrow moves to the next line', await tab.evaluate(() =>
        document.activeElement.dataset.row + document.activeElement.className), '2current');

    // The account's details read as typed.
    await tab.fill('[data-control="txtAccountKey"]', '10002');
    await sideForm(tab, 'cmdAccount', 'frmAccDetails', async details => {
        expect('the account details in reading order', (await details.locator(
            '[data-control="frmAccDetails.txtDetails"]').inputValue()).trim(), 'הנחה קבועה 5 אחוז על ברגים');
        await checkAccess(tab, 'the account details');
    });
    const [printed] = await Promise.all([context.waitForEvent('page'),
                                         tab.click('[data-control="PrintButt"]')]);
    await printed.close();
    await statusIs(tab, 'הדף להדפסה נפתח בלשונית חדשה פתיחה');

    // Enter in a search box searches; a search that finds nothing says so,
    // and the next action clears the line.
    const other = 'לוי אחזקות מבנים';
    await tab.fill('[data-control="txtCustomerName"]', other);
    await tab.press('[data-control="txtCustomerName"]', 'Enter');
    await tab.waitForFunction(name =>
        document.querySelector('[data-control="txtCustomerName"]').value === name, other);
    // The name typed is there before the search's answer: wait for its account.
    await tab.waitForFunction(key => document.querySelector('[data-control="txtAccountKey"]').value === key,
                              demoJson.accounts.find(account => account.name === other).key);
    await tab.fill('[data-control="txtAccountKey"]', '99999');
    await tab.focus('[data-control="Label1"]');
    await tab.keyboard.press('Enter');
    await statusIs(tab, 'לא נמצא מסמך');
    // The page keeps what was on screen, what was typed included; a details
    // search looks only at the account in the box, and says so.
    expect('the account typed is kept',
           await tab.inputValue('[data-control="txtAccountKey"]'), '99999');
    expect('the customer is kept',
           await tab.inputValue('[data-control="txtCustomerName"]'), other);
    await tab.fill('[data-control="txtDetails"]', 'אין פרט כזה');
    await tab.press('[data-control="txtDetails"]', 'Enter');
    await statusIs(tab, 'לא נמצא מסמך - בחיפוש בכרטיס 99999 בלבד');
    await tab.click('[data-control="txtDetails"]');
    await tab.click('[data-control="txtItemKey"]');
    await statusIs(tab, '');

    // A caption written with its colon first shows it at its left end.
    expect('the colon of ":כרטיס" is at the left end', await tab.evaluate(() => {
        const text = document.querySelector('[data-control="Label1"]').firstChild;
        const range = document.createRange();
        const at = i => { range.setStart(text, i); range.setEnd(text, i + 1); return range.getBoundingClientRect().left; };
        const colon = text.data.indexOf(':');
        return colon >= 0 && [...text.data].every((c, i) => i === colon || at(colon) < at(i));
    }), true);

    // The side forms and a message box, with paths left to right.
    await sideForm(tab, 'CmdParams', 'frmItemPics', async settings => {
        expect('a path box reads left to right', await settings.locator(
            '[data-control="frmItemPics.txtDBPath"]').evaluate(el => getComputedStyle(el).direction), 'ltr');
        await checkAccess(tab, 'the picture settings');
    });
    await sideForm(tab, 'CmdDir', 'frmOpenDir', () => checkAccess(tab, 'the company chooser'));

    const empty = await openPage(context, `?CompDir=${q(join(root, 'empty'))}`);
    await empty.locator('dialog[data-message]').waitFor();
    await checkAccess(empty, 'a message box');
    await answerBox(empty, 'ok');
    // An unknown type or a folder outside the roots is told in Hebrew, its
    // path in its own order.
    const unknown = await openPage(context, `?CompDir=${q(company)}&type=99`);
    await statusIs(unknown, 'סוג מסמך לא ידוע: 99');
    expect('an unknown type shows no document', await value(unknown, 'txtCustomerName'), '');
    await unknown.click('[data-control="CmdDir"]');
    const folders = unknown.locator('[data-control="frmOpenDir.MainDir"]');
    await folders.fill('/nowhere/x/demo');
    await folders.press('Tab');
    await unknown.waitForFunction(() => document.getElementById('status').textContent !== '');
    const told = await unknown.locator('#status').textContent();
    expect('a missing folder is told in Hebrew with its path isolated',
           /^[\u0590-\u05ff]/.test(told) && told.includes('\u2066/nowhere/x/demo\u2069'), true);
    // An address is isolated whole, and a closing quotation mark stays outside.
    expect('a quoted address in a message', await unknown.evaluate(() =>
        isolatePaths('הדף "file:///tmp/x.htm" נפתח')), 'הדף "\u2066file:///tmp/x.htm\u2069" נפתח');

    // A type picked shows its first document at once, named in the tab.
    const order = demoJson.documents.find(doc => doc.type === 30);
    await tab.selectOption('[data-control="cmbDocType"]', { label: 'הזמנת לקוח' });
    await tab.waitForFunction(want => document.querySelector('[data-control="txtReference1"]').value === want,
                              order.reference, { timeout: 5000 }).catch(() => {});
    expect('a type picked shows its first document', await value(tab, 'txtReference1'), order.reference);
    expect('the tab names the order and the company', await tab.title(),
           `הזמנת לקוח ${order.reference} – ${demoJson.company.title} – Dovrel`);
    await context.close();
}

// The chooser and the picture settings fit 1366×768 with their buttons; at
// a phone's width the text stays 14 px and the card scrolls; a new size keeps
// the focus and what is typed.
async function fitsTheScreen(browser) {
    const context = await browser.newContext({ viewport: { width: 1366, height: 768 } });
    const tab = await openPage(context, '');
    await tab.waitForFunction(() => document.querySelector('[data-control="txtCustomerName"]').value !== '');
    await settle(tab);
    await tab.screenshot({ path: join(outDir, 'dovrel-serve-1366x768.png') });
    const inView = locator => locator.evaluateAll(buttons => buttons.filter(button => {
        const box = button.getBoundingClientRect();
        return box.width === 0 || box.left < 0 || box.top < 0 || box.right > innerWidth ||
            box.bottom > innerHeight;
    }).map(button => button.dataset.control || button.textContent));
    for (const [opener, form] of [['CmdDir', 'frmOpenDir'], ['CmdParams', 'frmItemPics']]) {
        await sideForm(tab, opener, form, async dialog => expect(`buttons of ${form} outside 1366×768`,
            (await inView(dialog.locator('button'))).join(' '), ''));
    }
    const box = tab.locator('[data-control="txtDetails"]');
    await box.fill('נכתב ולא נשלח');
    await tab.setViewportSize({ width: 390, height: 844 });
    await tab.waitForTimeout(200);
    expect('a resize keeps the focus', await focusedControl(tab), 'txtDetails');
    expect('a resize keeps what is typed', await box.inputValue(), 'נכתב ולא נשלח');
    const smallest = await tab.evaluate(() => Math.min(...[...document.querySelectorAll('#card .ctl')]
        .filter(el => el.textContent || el.value).map(el => parseFloat(getComputedStyle(el).fontSize))));
    expect('text at 390 px is 14 px or more', smallest >= 14, true);
    expect('the card scrolls at 390 px', await tab.evaluate(() =>
        document.documentElement.scrollWidth > innerWidth), true);
    // The card overflows to the left, as a right-to-left page does; the shot
    // is of the window's place at its right end.
    const wide = await tab.evaluate(() => document.documentElement.scrollWidth);
    await tab.screenshot({ path: join(outDir, 'dovrel-serve-390.png'), fullPage: true,
                           clip: { x: wide - 390, y: 0, width: 390, height: 844 } });
    await context.close();
}

// What the server says to a person who is turned away is a Hebrew page.
async function refusalPages() {
    const { hostname, port } = new URL(url);
    const answer = await new Promise((resolve, reject) => {
        const asked = httpRequest({ hostname, port, path: '/', headers: { Host: 'evil.example' } }, got => {
            let body = '';
            got.setEncoding('utf8');
            got.on('data', chunk => { body += chunk; });
            got.on('end', () => resolve({ status: got.statusCode, type: got.headers['content-type'], body }));
        });
        asked.on('error', reject);
        asked.end();
    });
    expect('a page for another name', answer.status, 421);
    expect('the refusal is a Hebrew page', answer.type === 'text/html; charset=utf-8' &&
           answer.body.includes('lang="he"') && /<title>[\u0590-\u05ff]/.test(answer.body), true);
}

try {
    const context = await browser.newContext({ viewport: { width: 1100, height: 900 } });
    const q = encodeURIComponent;
    const tab = await openPage(context, `?CompDir=${q(company)}`);
    await tab.waitForFunction(() => document.querySelector('[data-control="txtCustomerName"]').value !== '');
    expect('first delivery note', await value(tab, 'txtCustomerName'), firstCustomer);
    expect('address in reading order', await value(tab, 'txtAddress1'), firstDoc.address1);
    expect('lines in reading order', JSON.stringify(await descriptions(tab)),
           JSON.stringify(firstDoc.lines.map(line => line.description)));
    mkdirSync(outDir, { recursive: true });
    await tab.screenshot({ path: join(outDir, 'dovrel-serve.png') });

    // View → reading order off shows the logical texts; back on from the keyboard.
    const readingItem = tab.locator('[data-menu="readingOrder"]');
    await tab.click('#menu-view');
    await readingItem.click();
    await addressIs(tab, shown.controls.txtAddress1);
    expect('reading order item after turning it off', await readingItem.getAttribute('aria-checked'), 'false');
    await tab.focus('#menu-view');
    await tab.keyboard.press('Enter');
    await tab.keyboard.press('Enter');
    await addressIs(tab, firstDoc.address1);
    expect('reading order item after turning it on', await readingItem.getAttribute('aria-checked'), 'true');

    await tab.click('[data-control="NextButt"]');
    await tab.waitForFunction(first =>
        document.querySelector('[data-control="txtCustomerName"]').value !== first, firstCustomer);
    await tab.click('[data-control="PrevButt"]');
    await tab.waitForFunction(first =>
        document.querySelector('[data-control="txtCustomerName"]').value === first, firstCustomer);

    // A name search: the name typed, then the double click on its label.
    const other = shown.grid.length ? 'לוי אחזקות מבנים' : '';
    await tab.fill('[data-control="txtCustomerName"]', other);
    await tab.locator('[data-control="txtCustomerName"]').blur();
    await tab.dblclick('[data-control="Label2"]');
    await tab.waitForFunction(name =>
        document.querySelector('[data-control="txtCustomerName"]').value === name, other);

    // The picture settings form saves the logo and, in a new picture
    // database in the company, a range whose picture is typed in its cell.
    const field = name => settings.locator(`[data-control="frmItemPics.${name}"]`);
    await tab.click('[data-control="CmdParams"]');
    const settings = tab.locator('dialog[data-form="frmItemPics"]');
    await settings.waitFor();
    expect('with nothing saved the letterhead is the company\'s title',
           await field('txtCompTitle').inputValue(), demoJson.company.title);
    for (const [name, text] of [['txtLogoFile', join(company, 'logo.png')], ['txtDBPath', company]]) {
        await field(name).fill(text);
        await field(name).blur();
    }
    await field('cmdSaveDef').click();
    await tab.waitForTimeout(300);
    if (await tab.locator('dialog[data-message]').count())
        failures.push('saving the settings: ' + await answerBox(tab, 'ok'));
    await field('CmdInitDB').click();
    await answerBox(tab, 'yes');
    expect('new picture database', await answerBox(tab, 'ok'), 'בסיס הנתונים אותחל');
    await field('CmdNew').click();
    const picCell = field('ItemPicLines').locator('input[data-cell="1,4"]');
    await picCell.fill('range.png');
    await picCell.press('Tab');
    await field('CmdUpdate').click();
    await settings.locator('[data-control="frmItemPics.close"]').click();
    await settings.waitFor({ state: 'detached' });
    await tab.click('[data-control="CmdParams"]');
    await settings.waitFor();
    await field('ItemPicLines').locator('input[data-cell="1,4"]').waitFor();
    expect('saved range\'s picture', await picCell.inputValue(), 'range.png');
    await settings.locator('[data-control="frmItemPics.close"]').click();
    await settings.waitFor({ state: 'detached' });
    // Enter in a box of the picture settings saves them, with what was
    // typed in that box (a page of its own reads it back below).
    const letterhead = 'נשמר ב-Enter';
    await tab.click('[data-control="CmdParams"]');
    await settings.waitFor();
    await field('txtCompTitle').fill(letterhead);
    await field('txtCompTitle').press('Enter');
    await tab.waitForTimeout(300);
    await settings.locator('[data-control="frmItemPics.close"]').click();
    await settings.waitFor({ state: 'detached' });

    // Printing opens a tab with the document, its pictures from the server.
    const [printed] = await Promise.all([context.waitForEvent('page'),
                                         tab.click('[data-control="PrintButt"]')]);
    await printed.waitForLoadState();
    expect('printed page address', /\/print\/[0-9a-f]{32}$/.test(printed.url()), true);
    expect('printed page charset', await printed.evaluate(() => document.characterSet), 'windows-1255');
    // In the language the print list holds, its title naming the document.
    const head = await printed.evaluate(() => `${document.documentElement.lang}:${document.title}`);
    expect(`printed page language and title in ${head}`, /^(he:תעודת משלוח|en:Delivery Note) /.test(head), true);
    const printedText = await printed.evaluate(() => document.body.innerText);
    expect('printed page holds the customer', printedText.includes(other.split(' ')[0]) ||
           printedText.includes([...other.split(' ')[0]].reverse().join('')), true);
    const broken = await printed.evaluate(() =>
        [...document.images].filter(img => !img.complete || img.naturalWidth === 0).map(i => i.src));
    expect('printed pictures that did not load', broken.join(' '), '');
    await printed.close();

    // View → open format: the VAT id typed, the archive saved and the report opened.
    await tab.click('#menu-view');
    await tab.click('[data-menu="openFormat"]');
    await tab.fill('#open-format input[name="vatId"]', '123456782');
    const [saved, report] = await Promise.all([tab.waitForEvent('download'),
                                               context.waitForEvent('page'),
                                               tab.click('#open-format button[value="ok"]')]);
    expect('open format archive name', saved.suggestedFilename(), 'OPENFRMT.zip');
    const archive = readFileSync(await saved.path());
    expect('open format archive holds the folder', archive.includes('OPENFRMT/12345678.'), true);
    expect('open format archive holds the data', archive.includes('/BKMVDATA.zip'), true);
    await report.waitForLoadState();
    expect('open format report', (await report.evaluate(() => document.body.innerText))
        .includes('ביצוע ממשק פתוח הסתיים בהצלחה'), true);
    await report.close();
    await tab.waitForFunction(() => document.getElementById('status').textContent.includes('OPENFRMT/'));

    // A company folder without document files: the control's box, on a
    // second line the folder, isolated once, and why.
    const empty = await openPage(context, `?CompDir=${q(join(root, 'empty'))}`);
    expect('message box', await answerBox(empty, 'ok'),
           `קבצי מסמכים לא נמצאו\nבתיקייה \u2066${join(root, 'empty')}\u2069 אין קובצי מסמכים`);
    await empty.waitForFunction(() => !document.querySelector('dialog[data-message]'));
    // The chooser lists the root as its only drive.
    await empty.click('[data-control="CmdDir"]');
    const chooser = empty.locator('dialog[data-form="frmOpenDir"]');
    await chooser.waitFor();
    const drives = await chooser.locator('[data-control="frmOpenDir.PathDrive"] option').allTextContents();
    expect('the chooser\'s drives', JSON.stringify(drives), JSON.stringify([root]));
    // Enter on a folder scans it; Enter on the company list presses OK: the
    // chooser closes with the company chosen.
    const mainDir = chooser.locator('[data-control="frmOpenDir.MainDir"]');
    await mainDir.fill(root);
    await mainDir.press('Enter');
    const companies = chooser.locator('[data-control="frmOpenDir.cmbCompany"]');
    await companies.locator('option').first().waitFor({ state: 'attached' });
    expect('the chooser names the company as typed',
           await companies.locator('option').first().textContent(), demoJson.company.name);
    await companies.focus();
    await empty.keyboard.press('ArrowDown');
    await empty.keyboard.press('Enter');
    await empty.waitForFunction(want => document.querySelector('[data-control="txtCompPath"]').value === want,
                                company, { timeout: 5000 }).catch(() => {});
    expect('Enter on the company list chooses it and closes the chooser',
           `${await value(empty, 'txtCompPath')} ${await chooser.count()}`, `${company} 0`);
    await empty.waitForFunction(want => document.querySelector('[data-control="txtCustomerName"]').value === want,
                                firstCustomer, { timeout: 5000 }).catch(() => {});
    expect('the company chosen shows its first delivery note', await value(empty, 'txtCustomerName'),
           firstCustomer);

    // An account from the address, as a customer page links to it.
    const account = await openPage(context, `?AccountKey=10004`);
    expect('account from the address', await value(account, 'txtAccountKey'), '10004');

    // Two browser contexts keep their own documents.
    const second = await browser.newContext();
    const apart = await openPage(second, `?CompDir=${q(company)}&start=2`);
    await apart.waitForFunction(() => document.querySelector('[data-control="txtCustomerName"]').value !== '');
    await apart.click('[data-control="NextButt"]');
    await apart.waitForTimeout(300);
    await apart.click('[data-control="CmdParams"]');
    const savedTitle = apart.locator('[data-control="frmItemPics.txtCompTitle"]');
    await savedTitle.waitFor();
    expect('the letterhead saved with Enter', await savedTitle.inputValue(), letterhead);
    await apart.locator('[data-control="frmItemPics.close"]').click();
    expect('first page kept its document', await value(tab, 'txtCustomerName'), other);
    const opened = (log.match(/page \d+ opened/g) || []).length;
    await apart.close();
    await second.close();
    await new Promise(resolve => setTimeout(resolve, 500));
    expect('a closed tab ends its session', (log.match(/page \d+ closed/g) || []).length >= 1, true);
    expect('pages opened', opened >= 4, true);

    await keyboardDay(browser, q);
    await fitsTheScreen(browser);
    await refusalPages();
} catch (error) {
    failures.push(error.stack);
} finally {
    await browser.close();
    server.kill('SIGTERM');
}

if (failures.length) {
    console.error(failures.join('\n'));
    process.exit(1);
}
console.log('The viewer works in the browser');
