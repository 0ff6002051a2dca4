// Node has no navigator, from which SDL reads the preferred languages: the process's locale stands in.
if (typeof navigator === 'undefined') {
  var diskriderLocale = (process.env.LANGUAGE || process.env.LC_ALL || process.env.LC_MESSAGES || process.env.LANG || '')
    .split(':')[0].split('.')[0].split('@')[0].replace('_', '-');
  if (diskriderLocale === 'C' || diskriderLocale === 'POSIX') diskriderLocale = '';
  globalThis.navigator = {language: diskriderLocale, languages: diskriderLocale ? [diskriderLocale] : []};
}
