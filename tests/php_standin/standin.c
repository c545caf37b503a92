// A WASI command that plays the part of the PHP CGI module in tests. It reads /work/cell.php
// and obeys a small PHP-like language: text outside "<?php ... ?>" is printed as it stands,
// and inside, each statement ending in ";" is one of the forms below. Anything else is a
// parse error reported the way PHP reports it, before any output.
//
//   echo 'text' | echo "text\n" | echo 42 | echo str_repeat('x', N)
//   echo count(getenv()) | echo filesize('PATH')
//   var_dump(file_exists('PATH'))
//   file_put_contents('PATH', 'text') | file_put_contents('PATH', hex2bin('HEX'))
//   sleep(N) | usleep(N) | exit | exit(N) | while(true) | while(true) echo 'text'
//   throw new Exception('message')        -> the log form of an uncaught exception
//   name(...) of any other function       -> the display form of a fatal error
//   // comment up to the end of the line
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

extern char** environ;

static const char* kCell = "/work/cell.php";

typedef struct {
  const char* text;  // statement text, whitespace outside strings removed
  int line;          // line of the statement's first character
} Statement;

static void writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) return;
    data += n;
    size -= (size_t)n;
  }
}

static void print(const char* text) { writeAll(1, text, strlen(text)); }

static char* readFile(const char* path, size_t* size) {
  FILE* f = fopen(path, "rb");
  if (!f) return NULL;
  size_t cap = 4096, used = 0;
  char* buf = malloc(cap + 1);
  size_t n;
  while ((n = fread(buf + used, 1, cap - used, f)) > 0) {
    used += n;
    if (used == cap) buf = realloc(buf, (cap *= 2) + 1);
  }
  fclose(f);
  buf[used] = 0;
  *size = used;
  return buf;
}

// Decodes a quoted string literal at s (single or double quotes); returns the text after it.
static const char* parseString(const char* s, char** out, size_t* outSize) {
  char quote = *s++;
  size_t cap = 64, used = 0;
  char* buf = malloc(cap);
  while (*s && *s != quote) {
    char c = *s++;
    if (c == '\\' && *s) {
      char e = *s++;
      if (quote == '"' && e == 'n') c = '\n';
      else if (quote == '"' && e == 't') c = '\t';
      else if (e == quote || e == '\\') c = e;
      else {
        if (used + 2 >= cap) buf = realloc(buf, cap *= 2);
        buf[used++] = '\\';
        c = e;
      }
    }
    if (used + 2 >= cap) buf = realloc(buf, cap *= 2);
    buf[used++] = c;
  }
  if (*s != quote) {
    free(buf);
    return NULL;
  }
  buf[used] = 0;
  *out = buf;
  *outSize = used;
  return s + 1;
}

static int startsWith(const char* s, const char* prefix) {
  return strncmp(s, prefix, strlen(prefix)) == 0;
}

static void parseError(const char* statement, int line) {
  char head[32];
  snprintf(head, sizeof head, "%.20s", statement);
  char msg[256];
  snprintf(msg, sizeof msg,
           "PHP Parse error:  syntax error, unexpected identifier \"%s\" in %s on line %d\n", head,
           kCell, line);
  writeAll(2, msg, strlen(msg));
  exit(255);
}

// Splits the code part of the file into statements. Text outside the PHP tags becomes an
// echo statement of its own.
static Statement* split(const char* src, size_t* count) {
  size_t cap = 16;
  Statement* out = malloc(cap * sizeof *out);
  *count = 0;
  int line = 1;
  int inPhp = 0;
  const char* p = src;
  while (*p) {
    if (*count + 1 >= cap) out = realloc(out, (cap *= 2) * sizeof *out);
    if (!inPhp) {
      const char* open = strstr(p, "<?");
      size_t n = open ? (size_t)(open - p) : strlen(p);
      if (n > 0) {
        char* text = malloc(n + 3);
        text[0] = '\x01';  // marks literal HTML
        memcpy(text + 1, p, n);
        text[n + 1] = 0;
        out[(*count)++] = (Statement){text, line};
        for (size_t i = 0; i < n; i++)
          if (p[i] == '\n') line++;
      }
      if (!open) break;
      p = open + (startsWith(open, "<?php") ? 5 : 2);
      inPhp = 1;
      continue;
    }
    // Skip white space and comments before a statement.
    while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || (p[0] == '/' && p[1] == '/')) {
      if (p[0] == '/' && p[1] == '/') {
        while (*p && *p != '\n') p++;
        continue;
      }
      if (*p == '\n') line++;
      p++;
    }
    if (!*p) break;
    if (startsWith(p, "?>")) {
      p += 2;
      if (*p == '\n') {
        p++;
        line++;
      }
      inPhp = 0;
      continue;
    }
    int start = line;
    size_t cap2 = 64, used = 0;
    char* text = malloc(cap2);
    while (*p && *p != ';' && !startsWith(p, "?>")) {
      char c = *p;
      if (c == '\'' || c == '"') {
        const char* end = p + 1;
        while (*end && *end != c) end += (*end == '\\' && end[1]) ? 2 : 1;
        if (*end) end++;
        while (p < end) {
          if (*p == '\n') line++;
          if (used + 2 >= cap2) text = realloc(text, cap2 *= 2);
          text[used++] = *p++;
        }
        continue;
      }
      if (c == '\n') line++;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
        if (used + 2 >= cap2) text = realloc(text, cap2 *= 2);
        text[used++] = c;
      }
      p++;
    }
    text[used] = 0;
    if (*p == ';') p++;
    else if (!*p && used > 0) parseError(text, start);  // PHP wants the ";"
    out[(*count)++] = (Statement){text, start};
  }
  return out;
}

static const char* kForms[] = {"echo",     "var_dump(file_exists(", "file_put_contents(",
                               "sleep(",   "usleep(",               "exit",
                               "while(true)", "thrownewException(", NULL};

// A statement is known when it starts with one of the forms or is a call of some function.
static int known(const char* s) {
  if (s[0] == '\x01' || s[0] == 0) return 1;
  for (int i = 0; kForms[i]; i++)
    if (startsWith(s, kForms[i])) return 1;
  const char* q = s;
  while ((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_' ||
         (*q >= '0' && *q <= '9'))
    q++;
  return q > s && *q == '(' && s[strlen(s) - 1] == ')';
}

static unsigned char hexValue(char c) {
  if (c >= '0' && c <= '9') return (unsigned char)(c - '0');
  if (c >= 'a' && c <= 'f') return (unsigned char)(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return (unsigned char)(c - 'A' + 10);
  return 0;
}

static void echoExpression(const char* e, int line) {
  char* text;
  size_t size;
  char buf[64];
  if (*e == '\'' || *e == '"') {
    if (!parseString(e, &text, &size)) parseError(e, line);
    writeAll(1, text, size);
    free(text);
  } else if (startsWith(e, "str_repeat(")) {
    const char* rest = parseString(e + 11, &text, &size);
    if (!rest || *rest != ',') parseError(e, line);
    long times = atol(rest + 1);
    char* repeated = malloc(size * (size_t)times + 1);
    for (long i = 0; i < times; i++) memcpy(repeated + (size_t)i * size, text, size);
    writeAll(1, repeated, size * (size_t)times);
    free(repeated);
    free(text);
  } else if (startsWith(e, "count(getenv())")) {
    int n = 0;
    for (char** v = environ; v && *v; v++) n++;
    snprintf(buf, sizeof buf, "%d", n);
    print(buf);
  } else if (startsWith(e, "filesize(")) {
    if (!parseString(e + 9, &text, &size)) parseError(e, line);
    struct stat st;
    snprintf(buf, sizeof buf, "%lld", stat(text, &st) == 0 ? (long long)st.st_size : -1LL);
    print(buf);
    free(text);
  } else {
    print(e);  // a number or a constant: printed as written
  }
}

static void putContents(const char* args, int line) {
  char* path;
  size_t pathSize;
  const char* rest = parseString(args, &path, &pathSize);
  if (!rest || *rest != ',') parseError(args, line);
  rest++;
  char* data;
  size_t size;
  if (startsWith(rest, "hex2bin(")) {
    char* hex;
    size_t hexSize;
    if (!parseString(rest + 8, &hex, &hexSize)) parseError(args, line);
    size = hexSize / 2;
    data = malloc(size + 1);
    for (size_t i = 0; i < size; i++)
      data[i] = (char)(hexValue(hex[2 * i]) << 4 | hexValue(hex[2 * i + 1]));
    free(hex);
  } else if (!parseString(rest, &data, &size)) {
    parseError(args, line);
  }
  FILE* f = fopen(path, "wb");
  if (!f) {
    char msg[512];
    snprintf(msg, sizeof msg,
             "\nWarning: file_put_contents(%s): Failed to open stream: %s in %s on line %d\n",
             path, strerror(errno), kCell, line);
    print(msg);
  } else {
    fwrite(data, 1, size, f);
    fclose(f);
  }
  free(path);
  free(data);
}

static void run(const Statement* s) {
  const char* t = s->text;
  char* text;
  size_t size;
  char msg[512];
  if (t[0] == '\x01') {
    print(t + 1);
  } else if (startsWith(t, "echo")) {
    echoExpression(t + 4, s->line);
  } else if (startsWith(t, "var_dump(file_exists(")) {
    if (!parseString(t + 21, &text, &size)) parseError(t, s->line);
    print(access(text, F_OK) == 0 ? "bool(true)\n" : "bool(false)\n");
    free(text);
  } else if (startsWith(t, "file_put_contents(")) {
    putContents(t + 18, s->line);
  } else if (startsWith(t, "sleep(")) {
    sleep((unsigned)atoi(t + 6));
  } else if (startsWith(t, "usleep(")) {
    usleep((useconds_t)atol(t + 7));
  } else if (startsWith(t, "exit")) {
    exit(t[4] == '(' ? atoi(t + 5) : 0);
  } else if (startsWith(t, "while(true)")) {
    const char* body = t + 11;
    if (startsWith(body, "echo")) {
      for (;;) echoExpression(body + 4, s->line);
    }
    for (volatile int spin = 0;; spin++) {
    }
  } else if (startsWith(t, "thrownewException(")) {
    if (!parseString(t + 18, &text, &size)) parseError(t, s->line);
    snprintf(msg, sizeof msg,
             "PHP Fatal error:  Uncaught Exception: %s in %s:%d\nStack trace:\n#0 {main}\n"
             "  thrown in %s on line %d\n",
             text, kCell, s->line, kCell, s->line);
    writeAll(2, msg, strlen(msg));
    exit(255);
  } else if (t[0]) {
    char name[64];
    snprintf(name, sizeof name, "%.*s", (int)(strchr(t, '(') - t), t);
    snprintf(msg, sizeof msg,
             "\nFatal error: Uncaught Error: Call to undefined function %s() in %s:%d\n"
             "Stack trace:\n#0 {main}\n  thrown in %s on line %d\n",
             name, kCell, s->line, kCell, s->line);
    print(msg);
    exit(255);
  }
}

int main(void) {
  size_t size;
  char* src = readFile(kCell, &size);
  if (!src) {
    fprintf(stderr, "Could not open input file: %s\n", kCell);
    return 1;
  }
  size_t count;
  Statement* statements = split(src, &count);
  // PHP compiles the whole file before running it: a parse error prints nothing else.
  for (size_t i = 0; i < count; i++) {
    if (!known(statements[i].text)) {
      char msg[256];
      char head[24];
      snprintf(head, sizeof head, "%.20s", statements[i].text);
      snprintf(msg, sizeof msg,
               "\nParse error: syntax error, unexpected identifier \"%s\" in %s on line %d\n",
               head, kCell, statements[i].line);
      print(msg);
      return 255;
    }
  }
  for (size_t i = 0; i < count; i++) run(&statements[i]);
  return 0;
}
