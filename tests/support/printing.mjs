// The print preview's document in the browser tests: opened as a page of its own (the frame runs
// no scripts), or laid out on paper as the browser prints it.
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';

export async function printedPage(context, page) {
  const html = await page.$eval('#printFrame', (frame) => frame.contentDocument.documentElement.outerHTML);
  const printed = await context.newPage();
  await printed.setContent(`<!doctype html>${html}`);
  return printed;
}

// The printout as a PDF read back by PDF.js; the caller destroys the reader.
export async function printedPdf(context, page) {
  const printed = await printedPage(context, page);
  const pdf = await printed.pdf({ preferCSSPageSize: true });
  await printed.close();
  return getDocument({ data: new Uint8Array(pdf), useSystemFonts: false }).promise;
}
