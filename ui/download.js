// Files the page makes itself (data copies, templates, CSV exports) are handed to the browser's
// download through a short-lived object URL.
export function offerDownload(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
