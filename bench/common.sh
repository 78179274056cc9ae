# Sourced by the benchmark scripts.

# install_missing COMMAND:PACKAGE...: installs from Debian the packages whose
# command is not on the PATH (and /usr/bin/time for the memory figures).
install_missing() {
    local need=() pair
    for pair in "$@"; do
        command -v "${pair%%:*}" >/dev/null || need+=("${pair#*:}")
    done
    [ -x /usr/bin/time ] || need+=(time)
    if ((${#need[@]})); then
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        $sudo apt-get update -qq >/dev/null || true
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null || true
    fi
}

# generate LINES TOKENS FILE writes a module of ordinary procedures.
# One procedure of ordinary code: 15 records, 56 tokens, about 470 bytes.
# Procedures are written until LINES records or TOKENS tokens would be passed.
generate() {  # generate LINES TOKENS FILE
    awk -v maxLines="$1" -v maxTokens="$2" 'BEGIN {
        ORS = "\r\n"; lines = 0; tokens = 0
        for (n = 1; lines + 15 <= maxLines && tokens + 56 <= maxTokens; ++n) {
            print "'"'"' Total_" n " adds the odd numbers up to Count and takes one for each even number."
            print "'"'"' It is written out in full so that the listing shows a typical nesting depth."
            print "Function Total_" n " (ByVal Count As Integer) As Long"
            print "    Dim i As Integer, Sum As Long"
            print ""
            print "    For i = 1 To Count"
            print "        If i Mod 2 = 0 Then"
            print "            Sum = Sum + i   '"'"' even"
            print "        Else"
            print "            Sum = Sum - 1"
            print "        End If"
            print "    Next i"
            print "    Total_" n " = Sum"
            print "End Function"
            print ""
            lines += 15; tokens += 56
        }
    }' > "$3"
}

