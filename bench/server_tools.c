/* Measuring tools for the server benchmark, and the baselines it is compared with.
 *
 *   server_tools serve-once PORT            bind, accept, answer one request, exit (start-up floor)
 *   server_tools serve-file PORT FILE       answer every request with FILE read afresh (GET floor)
 *   server_tools startup PORT PROGRAM       ms from exec of PROGRAM to its first answer on PORT
 *   server_tools get PORT PATH N            ms of each of N GETs
 *   server_tools post PORT FILE N START     ms of each of N POSTs of FILE to /api/state, revisions
 *                                           START, START+1, ... written into its "revision" member
 *   server_tools filework DIR FILE N        ms of each of N bare durable replaces (POST floor)
 *   server_tools rate PORT PATH MS          answers per second to GETs of PATH, one after another
 *                                           on one kept-alive connection, for MS milliseconds
 */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static char *read_file(const char *path, size_t *size)
{
  int fd = open(path, O_RDONLY);
  if (fd < 0) return NULL;
  struct stat st;
  fstat(fd, &st);
  char *buf = malloc(st.st_size + 1);
  size_t got = 0;
  while (got < (size_t)st.st_size) {
    ssize_t n = read(fd, buf + got, st.st_size - got);
    if (n <= 0) break;
    got += n;
  }
  close(fd);
  *size = got;
  return buf;
}

static void write_all(int fd, const char *p, size_t n)
{
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) exit(1);
    p += w;
    n -= w;
  }
}

static void write_file(const char *path, const char *p, size_t n, int durable)
{
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  write_all(fd, p, n);
  if (durable) fsync(fd);
  close(fd);
}

static int listen_on(int port)
{
  int s = socket(AF_INET, SOCK_STREAM, 0), one = 1;
  setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  struct sockaddr_in a = {.sin_family = AF_INET, .sin_port = htons(port)};
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(s, (struct sockaddr *)&a, sizeof a) || listen(s, 128)) exit(1);
  return s;
}

static int connect_to(int port)
{
  int s = socket(AF_INET, SOCK_STREAM, 0), one = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  struct sockaddr_in a = {.sin_family = AF_INET, .sin_port = htons(port)};
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(s, (struct sockaddr *)&a, sizeof a)) {
    close(s);
    return -1;
  }
  return s;
}

/* Reads the request head (and drops any body the head announces no length for). */
static void read_request(int c)
{
  char buf[65536];
  size_t have = 0;
  while (have < sizeof buf) {
    ssize_t n = read(c, buf + have, sizeof buf - have);
    if (n <= 0) return;
    have += n;
    if (memmem(buf, have, "\r\n\r\n", 4)) return;
  }
}

/* Sends a request and reads the answer until the server closes; returns the status, or -1. */
static int exchange(int port, const char *head, const char *body, size_t body_size)
{
  int s = connect_to(port);
  if (s < 0) return -1;
  write_all(s, head, strlen(head));
  if (body_size) write_all(s, body, body_size);
  static char buf[1 << 16];
  int status = -1;
  ssize_t n;
  while ((n = read(s, buf, sizeof buf - 1)) > 0) {
    if (status < 0 && n > 12) {
      buf[n] = 0;
      status = atoi(buf + 9);
    }
  }
  close(s);
  return status;
}

int main(int argc, char **argv)
{
  if (argc < 3) return 2;
  const char *cmd = argv[1];
  int port = atoi(argv[2]);
  if (!strcmp(cmd, "serve-once")) {
    int s = listen_on(port), c = accept(s, NULL, NULL);
    read_request(c);
    const char *a = "HTTP/1.1 200 OK\r\nContent-Length: 21\r\nConnection: close\r\n\r\npelivo-zastepstwa-0.1";
    write_all(c, a, strlen(a));
    close(c);
    return 0;
  }
  if (!strcmp(cmd, "serve-file")) {
    int s = listen_on(port);
    for (;;) {
      int c = accept(s, NULL, NULL), one = 1;
      setsockopt(c, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
      read_request(c);
      size_t size;
      char *bytes = read_file(argv[3], &size);
      char head[128];
      int n = snprintf(head, sizeof head, "HTTP/1.1 200 OK\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n", size);
      write_all(c, head, n);
      write_all(c, bytes, size);
      free(bytes);
      close(c);
    }
  }
  if (!strcmp(cmd, "startup")) {
    double start = now_ms();
    pid_t child = fork();
    if (child == 0) {
      execv(argv[3], argv + 3);
      _exit(127);
    }
    char head[128];
    snprintf(head, sizeof head, "GET /api/health HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n", port);
    while (exchange(port, head, NULL, 0) != 200) {
      if (waitpid(child, NULL, WNOHANG) == child) { fprintf(stderr, "the program ended before answering\n"); return 1; }
      usleep(100);
    }
    printf("%.3f\n", now_ms() - start);
    fflush(stdout);
    char rss[256];
    snprintf(rss, sizeof rss, "/proc/%d/status", child);
    usleep(200000);
    FILE *f = fopen(rss, "r");
    char line[256];
    while (f && fgets(line, sizeof line, f))
      if (!strncmp(line, "VmRSS:", 6)) fprintf(stderr, "%s", line);
    if (f) fclose(f);
    kill(child, 9);
    waitpid(child, NULL, 0);
    return 0;
  }
  if (!strcmp(cmd, "get")) {
    char head[256];
    snprintf(head, sizeof head, "GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nConnection: close\r\n\r\n", argv[3], port);
    for (int i = 0, n = atoi(argv[4]); i < n; i++) {
      double t = now_ms();
      if (exchange(port, head, NULL, 0) != 200) return 1;
      printf("%.3f\n", now_ms() - t);
    }
    return 0;
  }
  if (!strcmp(cmd, "post")) {
    size_t size;
    char *body = read_file(argv[3], &size);
    char *digits = strstr(body, "\"revision\":") + 11; /* the generator leaves 12 characters here */
    long revision = atol(argv[5]);
    char head[512];
    snprintf(head, sizeof head,
             "POST /api/state HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nOrigin: http://127.0.0.1:%d\r\n"
             "Content-Type: application/json\r\nContent-Length: %zu\r\nConnection: close\r\n\r\n",
             port, port, size);
    for (int i = 0, n = atoi(argv[4]); i < n; i++, revision++) {
      char text[13];
      snprintf(text, sizeof text, "%12ld", revision);
      memcpy(digits, text, 12);
      double t = now_ms();
      int status = exchange(port, head, body, size);
      if (status != 200) { fprintf(stderr, "status %d\n", status); return 1; }
      printf("%.3f\n", now_ms() - t);
    }
    return 0;
  }
  if (!strcmp(cmd, "rate")) {
    char head[256];
    snprintf(head, sizeof head, "GET %s HTTP/1.1\r\nHost: 127.0.0.1:%d\r\n\r\n", argv[3], port);
    int s = connect_to(port);
    if (s < 0) return 1;
    static char buf[1 << 16];
    double start = now_ms(), limit = atof(argv[4]);
    long answers = 0;
    while (now_ms() - start < limit) {
      write_all(s, head, strlen(head));
      /* The head, then exactly Content-Length bytes of body. */
      size_t have = 0;
      char *end = NULL;
      while (!end) {
        ssize_t n = read(s, buf + have, sizeof buf - have);
        if (n <= 0) return 1;
        have += n;
        end = memmem(buf, have, "\r\n\r\n", 4);
      }
      char *length = strcasestr(buf, "\r\nContent-Length:");
      if (!length || length > end) return 1;
      size_t body = strtoul(length + 17, NULL, 10), got = have - (end + 4 - buf);
      while (got < body) {
        ssize_t n = read(s, buf, sizeof buf);
        if (n <= 0) return 1;
        got += n;
      }
      answers++;
    }
    printf("%.1f\n", answers * 1000.0 / (now_ms() - start));
    close(s);
    return 0;
  }
  if (!strcmp(cmd, "filework")) {
    /* What a durable save cannot do without: write the new bytes beside the file, flush them,
     * rename them into place and flush the directory. */
    const char *dir = argv[2];
    size_t size;
    char *body = read_file(argv[3], &size);
    char data[4096], tmp[4096];
    snprintf(data, sizeof data, "%s/dane.json", dir);
    snprintf(tmp, sizeof tmp, "%s/dane.json.tmp", dir);
    write_file(data, body, size, 0);
    for (int i = 0, n = atoi(argv[4]); i < n; i++) {
      double t = now_ms();
      write_file(tmp, body, size, 1);
      rename(tmp, data);
      int d = open(dir, O_RDONLY | O_DIRECTORY);
      fsync(d);
      close(d);
      printf("%.3f\n", now_ms() - t);
    }
    return 0;
  }
  return 2;
}
