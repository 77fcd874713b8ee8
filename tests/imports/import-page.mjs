// A Chromium page on the real server from which the import module is loaded the way the
// workspace loads it, with helpers that hand it real File objects.
import { startServer } from '../support/server.mjs';
import { launchBrowser } from '../support/browser.mjs';

export async function openImportPage() {
  const server = await startServer();
  let browser;
  try {
    browser = await launchBrowser();
    const page = await browser.context.newPage();
    // Any page of the server's own origin will do; the plain-text health answer runs no script.
    await page.goto(`${server.base}/api/health`);
    return {
      server, page,
      // parseImport on a File built in the page; yields { records, pages } or { error }.
      parseImport: (name, bytes, kind, S) => runInPage(page, 'parseImport', name, bytes, kind, S),
      parsePDF: (bytes, kind) => runInPage(page, 'parsePDF', 'plan.pdf', bytes, kind, null),
      async close() {
        await browser.close();
        await server.stop();
      },
    };
  } catch (error) {
    await browser?.close();
    await server.stop();
    throw error;
  }
}

const toBase64 = (bytes) => Buffer.from(typeof bytes === 'string' ? Buffer.from(bytes, 'utf8') : bytes).toString('base64');

function runInPage(page, fn, name, bytes, kind, S) {
  return page.evaluate(async ({ fn, name, data, kind, S }) => {
    const imports = await import('/imports.js');
    const content = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const pages = [];
    try {
      const records = fn === 'parsePDF'
        ? await imports.parsePDF(content, kind, (p, n) => pages.push([p, n]))
        : await imports.parseImport(new File([content], name), kind, S, (p, n) => pages.push([p, n]));
      return { records, pages };
    } catch (error) {
      return { error: String(error?.message ?? error), pages };
    }
  }, { fn, name, data: toBase64(bytes), kind, S });
}
