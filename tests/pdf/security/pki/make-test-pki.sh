#!/usr/bin/env bash
# Makes the test PKI in the folder given: a root and an intermediate CA, and the end entities
# alice, bob and carol (and dave with a short key), each as key and certificate (PEM), certificate (DER) and PFX, a
# time-stamp authority tsa and a TLS server of 127.0.0.1 (server-chain.pem, server.key). The PFX
# password is the first line of pfx-password; chains/ holds the path-validation matrix. Nothing here
# names an address, so callers cache the folder by the hash of the two scripts.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
mkdir -p "$out"
cd "$out"

cat > extensions.cnf <<'CNF'
[root]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[inter]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[user]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation, keyEncipherment, dataEncipherment
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[tsa]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, nonRepudiation
extendedKeyUsage = critical, timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[server]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CNF

key() { openssl genpkey -algorithm RSA -pkeyopt "rsa_keygen_bits:${2:-2048}" -out "$1.key" 2>/dev/null; }

# name, subject, issuer, extension section, serial
issue() {
  openssl req -new -key "$1.key" -subj "$2" -out "$1.csr"
  if [ "$3" = self ]; then
    openssl x509 -req -in "$1.csr" -signkey "$1.key" -days 3650 -set_serial "$5" \
      -extfile extensions.cnf -extensions "$4" -out "$1.pem" 2>/dev/null
  else
    openssl x509 -req -in "$1.csr" -CA "$3.pem" -CAkey "$3.key" -days 3650 -set_serial "$5" \
      -extfile extensions.cnf -extensions "$4" -out "$1.pem" 2>/dev/null
  fi
  openssl x509 -in "$1.pem" -outform DER -out "$1.der"
  rm -f "$1.csr"
}

printf 'Pfx-Passwort-7Kq\n' > pfx-password
key root && issue root "/O=Vellicor Test/CN=Vellicor Test Root" self root 1
key inter && issue inter "/O=Vellicor Test/CN=Vellicor Test Intermediate" root inter 2
serial=16
for name in alice bob carol; do
  key "$name" && issue "$name" "/O=Vellicor Test/CN=$name" inter user "$serial"
  openssl pkcs12 -export -inkey "$name.key" -in "$name.pem" -certfile inter.pem -name "$name" \
    -passout file:pfx-password -out "$name.p12"
  cat "$name.pem" "$name.key" > "$name-with-key.pem"
  serial=$((serial + 1))
done
# Older programs encrypt the certificates of a PFX with RC2-40, which needs the legacy provider.
openssl pkcs12 -export -legacy -inkey alice.key -in alice.pem -certfile inter.pem -name alice \
  -passout file:pfx-password -out alice-legacy.p12
# dave signs with a 1024-bit key.
key dave 1024 && issue dave "/O=Vellicor Test/CN=dave" inter user 32
openssl pkcs12 -export -inkey dave.key -in dave.pem -name dave -passout file:pfx-password -out dave.p12
key tsa && issue tsa "/O=Vellicor Test/CN=Vellicor Test TSA" inter tsa 48
key server && issue server "/O=Vellicor Test/CN=127.0.0.1" inter server 49
cat server.pem inter.pem > server-chain.pem
cat inter.pem root.pem > chain.pem
/usr/bin/python3 "$here/make-test-chains.py" chains
touch complete
