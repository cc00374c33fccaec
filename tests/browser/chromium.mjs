// Debian's Chromium driven by playwright-core, for the browser checks. The
// driver is looked for when this module is imported, before a check starts
// anything: without it the check is skipped (77), except in CI where it must
// not be.
let chromium;
try {
    ({ chromium } = await import('playwright-core'));
} catch {
    console.error('playwright-core is not installed: run npm ci in tests/browser');
    process.exit(process.env.CI ? 1 : 77);
}

export function launchChromium() {
    return chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox'] });
}
