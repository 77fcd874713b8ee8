// The main part of a DOCX, for the extraction tests over the wire.
export const wordNamespace = 'http://schemas.openxmlformats.org/wordprocessingml/2006/main';

export function documentXml(body) {
  return `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="${wordNamespace}"><w:body>${body}</w:body></w:document>`;
}
