#!/usr/bin/env python3
"""A small TDS 7.4 endpoint for tests: it stands in for SQL Server so that the
program's real client path (Qt's ODBC driver, unixODBC, FreeTDS) can be
checked without a SQL Server.

It answers PRELOGIN without encryption (so the client goes on in clear, or
refuses when it requires encryption), decodes LOGIN7 (user, password,
database, application name; the password de-obfuscated), accepts every login,
and logs every SQL batch, RPC call and transaction request it receives, one
JSON object a line, to the file given with --log. Statements are answered with
a DONE, or with a tiny result set where the client needs rows:
  - "select 'x'"-style probes of the driver: one row with that text;
  - select count(*) ... from gzrz: one row with the number of rows the endpoint
    has seen inserted for the values bound;
  - sp_tables: the tables created so far.
The server's collation is Latin-1 (code page 1252), so narrow text that
cannot be written in that code page is visibly mangled by the client.

Usage: tds-endpoint.py --log FILE [--port N]   (prints "port N" once listening)
"""
import argparse
import json
import re
import socket
import socketserver
import struct
import sys
import threading

# Packet types
SQL_BATCH, RPC, TABULAR, ATTENTION, LOGIN7, PRELOGIN, TRANSACTION = 0x01, 0x03, 0x04, 0x06, 0x10, 0x12, 0x0E
# Latin1_General_CI_AS (LCID 0x0409, code page 1252)
COLLATION = bytes([0x09, 0x04, 0xD0, 0x00, 0x34])
RPC_NAMES = {1: "sp_cursor", 2: "sp_cursoropen", 4: "sp_cursorfetch", 9: "sp_cursorclose",
             10: "sp_executesql", 11: "sp_prepare", 12: "sp_execute", 13: "sp_prepexec",
             15: "sp_unprepare"}


def utf16(s):
    return s.encode("utf-16-le")


def b_varchar(s):
    return bytes([len(s.encode("utf-16-le")) // 2]) + utf16(s)


def us_varchar(s):
    return struct.pack("<H", len(s.encode("utf-16-le")) // 2) + utf16(s)


def done(token=0xFD, status=0, count=None, cmd=0):
    if count is not None:
        status |= 0x10
    if token == 0xFF:
        status |= 0x01  # DONE_MORE: the procedure's own tokens follow
    return struct.pack("<BHHQ", token, status, cmd, count or 0)


def envchange(kind, new, old=""):
    body = bytes([kind]) + b_varchar(new) + b_varchar(old)
    return struct.pack("<BH", 0xE3, len(body)) + body


def collation_change():
    body = bytes([7, len(COLLATION)]) + COLLATION + bytes([0])
    return struct.pack("<BH", 0xE3, len(body)) + body


def transaction_change(kind, descriptor):
    # kind 8 begin, 9 commit, 10 rollback; a descriptor of 8 bytes
    new, old = (descriptor, b"") if kind == 8 else (b"", descriptor)
    body = bytes([kind, len(new)]) + new + bytes([len(old)]) + old
    return struct.pack("<BH", 0xE3, len(body)) + body


def error_token(number, message):
    body = struct.pack("<iBB", number, 1, 16) + us_varchar(message) + b_varchar("tds-endpoint") + \
        b_varchar("") + struct.pack("<i", 1)
    return struct.pack("<BH", 0xAA, len(body)) + body


def result_set(columns, rows):
    """columns: list of (name, "int"|"nvarchar"); rows: lists of values."""
    meta = struct.pack("<BH", 0x81, len(columns))
    for name, kind in columns:
        meta += struct.pack("<IH", 0, 0x09)  # user type, flags: nullable | updateable unknown
        if kind == "int":
            meta += bytes([0x26, 4])
        else:
            meta += bytes([0xE7]) + struct.pack("<H", 8000) + COLLATION
        meta += b_varchar(name)
    out = meta
    for row in rows:
        out += bytes([0xD1])
        for (name, kind), value in zip(columns, row):
            if kind == "int":
                out += bytes([0]) if value is None else bytes([4]) + struct.pack("<i", value)
            else:
                raw = b"" if value is None else utf16(value)
                out += struct.pack("<H", 0xFFFF) if value is None else struct.pack("<H", len(raw)) + raw
    return out + done(count=len(rows))


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        chunk = self.data[self.pos:self.pos + n]
        if len(chunk) < n:
            raise ValueError("short message")
        self.pos += n
        return chunk

    def u8(self):
        return self.take(1)[0]

    def u16(self):
        return struct.unpack("<H", self.take(2))[0]

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def u64(self):
        return struct.unpack("<Q", self.take(8))[0]

    def b_varchar(self):
        return self.take(self.u8() * 2).decode("utf-16-le")

    def plp(self):
        total = self.u64()
        if total == 0xFFFFFFFFFFFFFFFF:
            return None
        out = b""
        while True:
            n = self.u32()
            if n == 0:
                return out
            out += self.take(n)


def read_type_and_value(r):
    """One RPC parameter's TYPE_INFO and value: (type name, python value)."""
    t = r.u8()
    if t in (0x26, 0x68, 0x6D, 0x6A, 0x6C, 0x6E, 0x6F):  # INTN, BITN, FLTN, DECIMALN, NUMERICN, MONEYN, DATETIMN
        size = r.u8()
        if t in (0x6A, 0x6C):
            r.take(2)  # precision, scale
        n = r.u8()
        raw = r.take(n)
        if t == 0x26 and n:
            return "int", int.from_bytes(raw, "little", signed=True)
        return "type%02x" % t, raw.hex() if n else None
    if t in (0x30, 0x34, 0x38, 0x7F, 0x32):  # fixed INT1/2/4/8, BIT
        size = {0x30: 1, 0x34: 2, 0x38: 4, 0x7F: 8, 0x32: 1}[t]
        return "int", int.from_bytes(r.take(size), "little", signed=True)
    if t in (0xE7, 0xEF, 0xA7, 0xAF):  # NVARCHAR, NCHAR, BIGVARCHAR, BIGCHAR
        wide = t in (0xE7, 0xEF)
        name = {0xE7: "nvarchar", 0xEF: "nchar", 0xA7: "varchar", 0xAF: "char"}[t]
        maxlen = r.u16()
        r.take(5)
        if maxlen == 0xFFFF:
            raw = r.plp()
            name += "(max)"
        else:
            n = r.u16()
            raw = None if n == 0xFFFF else r.take(n)
        if raw is None:
            return name, None
        return name, raw.decode("utf-16-le") if wide else raw.decode("cp1252", errors="replace")
    if t == 0x22:  # IMAGE
        r.u32()
        n = r.u32()
        return "image", None if n == 0xFFFFFFFF else r.take(n)
    if t in (0x63, 0x23):  # NTEXT, TEXT
        r.u32()
        r.take(5)
        n = r.u32()  # no table name in an RPC parameter
        if n == 0xFFFFFFFF:
            return ("ntext" if t == 0x63 else "text"), None
        raw = r.take(n)
        return ("ntext", raw.decode("utf-16-le")) if t == 0x63 else ("text", raw.decode("cp1252", "replace"))
    if t in (0xA5, 0xAD):  # BIGVARBINARY, BIGBINARY
        maxlen = r.u16()
        if maxlen == 0xFFFF:
            raw = r.plp()
        else:
            n = r.u16()
            raw = None if n == 0xFFFF else r.take(n)
        return "varbinary", raw
    raise ValueError("parameter type 0x%02x not understood" % t)


class Endpoint(socketserver.BaseRequestHandler):
    def setup(self):
        self.buffer = b""
        self.tables = self.server.tables
        self.handles = {}

    def log(self, **entry):
        with self.server.lock:
            with open(self.server.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def read_message(self):
        """One whole message (packets joined until end of message): (type, payload)."""
        payload, kind = b"", None
        while True:
            header = self.read_exact(8)
            if header is None:
                return None, None
            kind, status, length = header[0], header[1], struct.unpack(">H", header[2:4])[0]
            payload += self.read_exact(length - 8) or b""
            if status & 0x01:
                return kind, payload

    def read_exact(self, n):
        while len(self.buffer) < n:
            chunk = self.request.recv(65536)
            if not chunk:
                return None
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def send(self, payload, kind=TABULAR):
        size, packet_id = 4096 - 8, 1
        chunks = [payload[i:i + size] for i in range(0, len(payload), size)] or [b""]
        for i, chunk in enumerate(chunks):
            status = 0x01 if i == len(chunks) - 1 else 0x00
            self.request.sendall(struct.pack(">BBHHBB", kind, status, len(chunk) + 8, 0, packet_id, 0) + chunk)
            packet_id = (packet_id + 1) % 256

    def handle(self):
        while True:
            try:
                kind, payload = self.read_message()
            except (ConnectionError, OSError):
                return
            if kind is None:
                return
            if self.server.freeze_after_login and getattr(self, "logged_in", False):
                self.log(event="frozen", type=kind)
                threading.Event().wait(3600)  # never answers
                return
            try:
                handler = {PRELOGIN: self.prelogin, LOGIN7: self.login, SQL_BATCH: self.batch,
                           RPC: self.rpc, TRANSACTION: self.transaction, ATTENTION: self.attention}.get(kind)
                if handler is None:
                    self.log(event="unknown", type=kind)
                    self.send(done(status=0x02))
                else:
                    handler(payload)
            except ValueError as e:
                self.log(event="undecoded", type=kind, error=str(e), hex=payload[:256].hex())
                self.send(error_token(50000, "tds-endpoint: " + str(e)) + done(status=0x02))

    def prelogin(self, payload):
        options, r = {}, Reader(payload)
        while True:
            token = r.u8()
            if token == 0xFF:
                break
            offset, length = struct.unpack(">HH", r.take(4))
            options[token] = payload[offset:offset + length]
        encryption = options.get(1, b"\x02")[0]
        self.log(event="prelogin", encryption=encryption)
        # VERSION, ENCRYPTION (not supported), INSTOPT, THREADID, MARS
        values = [(0, bytes([16, 0, 0x07, 0xD0, 0, 0])), (1, bytes([2])), (2, b"\x00"), (3, b""), (4, b"\x00")]
        head_len = 5 * len(values) + 1
        head, body = b"", b""
        for token, value in values:
            head += struct.pack(">BHH", token, head_len + len(body), len(value))
            body += value
        self.send(head + b"\xff" + body)

    def login(self, payload):
        r = Reader(payload)
        r.take(36)
        fields = {}
        for name in ("host", "user", "password", "app", "server", "extension", "library", "language",
                     "database"):
            fields[name] = struct.unpack("<HH", r.take(4))
        def text(name):
            offset, chars = fields[name]
            raw = payload[offset:offset + chars * 2]
            if name == "password":
                raw = bytes((((b ^ 0xA5) << 4) & 0xF0) | ((b ^ 0xA5) >> 4) for b in raw)
            return raw.decode("utf-16-le", errors="replace")
        tds_version = struct.unpack("<I", payload[4:8])[0]
        self.log(event="login", user=text("user"), password=text("password"), database=text("database"),
                 app=text("app"), library=text("library"), server=text("server"),
                 tds_version="%08x" % tds_version)
        database = text("database") or "master"
        reply = envchange(1, database, "master") + collation_change() + envchange(2, "us_english") + \
            envchange(4, "4096", "4096")
        ack = bytes([1]) + struct.pack(">I", 0x74000004) + b_varchar("Microsoft SQL Server") + \
            bytes([16, 0, 0x07, 0xD0])
        reply += struct.pack("<BH", 0xAD, len(ack)) + ack + done()
        self.logged_in = True
        self.send(reply)

    @staticmethod
    def skip_all_headers(payload):
        total = struct.unpack("<I", payload[:4])[0] if len(payload) >= 4 else 0
        return payload[total:] if 4 <= total <= len(payload) else payload

    def batch(self, payload):
        sql = self.skip_all_headers(payload).decode("utf-16-le", errors="replace")
        self.log(event="batch", sql=sql)
        self.send(self.answer(sql, []))

    def rpc(self, payload):
        r = Reader(self.skip_all_headers(payload))
        name_len = r.u16()
        if name_len == 0xFFFF:
            proc_id = r.u16()
            proc = RPC_NAMES.get(proc_id, "proc%d" % proc_id)
        else:
            proc = r.take(name_len * 2).decode("utf-16-le")
        r.u16()  # option flags
        params = []
        while r.pos < len(r.data):
            if r.data[r.pos] in (0x80, 0xFF, 0xFE):  # batch separator
                break
            name = r.b_varchar()
            status = r.u8()
            type_name, value = read_type_and_value(r)
            param = {"name": name, "type": type_name, "value": value, "output": bool(status & 1)}
            if isinstance(value, bytes):
                # bytes are logged in hex and, when they are UTF-16LE text, as that text
                param["value"] = value.hex()
                if len(value) % 2 == 0:
                    try:
                        param["utf16"] = value.decode("utf-16-le")
                    except UnicodeDecodeError:
                        pass
            params.append(param)
        self.log(event="rpc", proc=proc, params=params)
        reply = b""
        values = [p["value"] for p in params]
        if proc in ("sp_prepexec", "sp_prepare"):
            # @handle output, @params, @stmt, then the values
            handle = len(self.handles) + 1
            self.handles[handle] = values[2] if len(values) > 2 else ""
            if proc == "sp_prepexec":
                reply += self.answer(values[2], values[3:], in_proc=True)
            reply += bytes([0x79]) + struct.pack("<i", 0) + self.return_handle(handle) + done(token=0xFE)
            self.send(reply)
            return
        elif proc == "sp_execute":
            reply += self.answer(self.handles.get(values[0], ""), values[1:], in_proc=True)
        elif proc == "sp_executesql":
            reply += self.answer(values[0], values[2:], in_proc=True)
        elif proc == "sp_tables":
            reply += result_set([("TABLE_QUALIFIER", "nvarchar"), ("TABLE_OWNER", "nvarchar"),
                                 ("TABLE_NAME", "nvarchar"), ("TABLE_TYPE", "nvarchar"),
                                 ("REMARKS", "nvarchar")],
                                [["db", "dbo", t, "TABLE", None] for t in sorted(self.tables)])
            reply = reply[:-13] + done(token=0xFF, count=len(self.tables))
        reply += bytes([0x79]) + struct.pack("<i", 0) + done(token=0xFE)
        self.send(reply)

    def return_handle(self, handle):
        body = struct.pack("<H", 0) + b_varchar("@handle") + bytes([1]) + struct.pack("<IH", 0, 0x09) + \
            bytes([0x26, 4, 4]) + struct.pack("<i", handle)
        return bytes([0xAC]) + body

    def answer(self, sql, values, in_proc=False):
        token = 0xFF if in_proc else 0xFD
        text = (sql or "").strip()
        low = text.lower()
        probe = re.fullmatch(r"select\s+'([^']*)'", text, re.IGNORECASE)
        if probe:
            return result_set([("", "nvarchar")], [[probe.group(1)]])[:-13] + done(token=token, count=1)
        if low.startswith("select count(*)") and " gzrz " in low + " ":
            key = tuple(values[:2])
            n = 1 if key in self.server.rows else 0
            return result_set([("n", "int")], [[n]])[:-13] + done(token=token, count=1)
        if low.startswith("create table"):
            self.tables.add(low.split()[2].split("(")[0])
            return done(token=token)
        if low.startswith("insert into gzrz"):
            # bm, fz, xm, rq, ...: the key is xm, rq
            if len(values) >= 4:
                self.server.rows.add((values[2], values[3]))
            return done(token=token, count=1)
        if low.startswith("update gzrz"):
            return done(token=token, count=1)
        return done(token=token)

    def transaction(self, payload):
        body = self.skip_all_headers(payload)
        request = struct.unpack("<H", body[:2])[0] if len(body) >= 2 else -1
        names = {5: "begin", 7: "commit", 8: "rollback"}
        self.log(event="transaction", request=names.get(request, request))
        descriptor = b"\x01\x00\x00\x00\x00\x00\x00\x00"
        change = {5: 8, 7: 9, 8: 10}.get(request)
        self.send((transaction_change(change, descriptor) if change else b"") + done())

    def attention(self, payload):
        self.log(event="attention")
        self.send(done(status=0x20))


class Server(socketserver.ThreadingTCPServer):
    allow_reuse_address = True
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--freeze-after-login", action="store_true",
                        help="accept the login, then never answer again")
    args = parser.parse_args()
    server = Server(("127.0.0.1", args.port), Endpoint)
    server.log_path, server.lock = args.log, threading.Lock()
    server.tables, server.rows = set(), set()
    server.freeze_after_login = args.freeze_after_login
    open(args.log, "w").close()
    print("port %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
