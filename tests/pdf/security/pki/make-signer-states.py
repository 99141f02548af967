#!/usr/bin/env python3
"""Signers of the test PKI's intermediate in states a signature check must tell apart: expired
(valid until two days ago) and revoked (keyCompromise a day ago, in lookup/inter.crl). Usage:
make-signer-states.py PKI_DIR OUT_DIR."""
import datetime
import os
import sys

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.x509.oid import NameOID


def main(pki, out):
    now = datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
    day = datetime.timedelta(days=1)
    with open(os.path.join(pki, "inter.pem"), "rb") as f:
        inter = x509.load_pem_x509_certificate(f.read())
    with open(os.path.join(pki, "inter.key"), "rb") as f:
        inter_key = serialization.load_pem_private_key(f.read(), None)
    os.makedirs(os.path.join(out, "lookup"), exist_ok=True)
    serials = {"expired": 900, "revoked": 901}
    for label, (start, end) in {"expired": (now - 30 * day, now - 2 * day),
                                "revoked": (now - 5 * day, now + 365 * day)}.items():
        key = rsa.generate_private_key(public_exponent=65537, key_size=2048)
        subject = x509.Name([x509.NameAttribute(NameOID.ORGANIZATION_NAME, "Vellicor Test"),
                             x509.NameAttribute(NameOID.COMMON_NAME, label)])
        cert = (x509.CertificateBuilder().subject_name(subject).issuer_name(inter.subject)
                .public_key(key.public_key()).serial_number(serials[label]).not_valid_before(start)
                .not_valid_after(end)
                .add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=False)
                .add_extension(x509.KeyUsage(True, True, False, False, False, False, False, False, False), critical=True)
                .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(inter_key.public_key()),
                               critical=False)
                .sign(inter_key, hashes.SHA256()))
        with open(os.path.join(out, label + ".pem"), "wb") as f:
            f.write(cert.public_bytes(serialization.Encoding.PEM))
        with open(os.path.join(out, label + ".key"), "wb") as f:
            f.write(key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                                      serialization.NoEncryption()))
    with open(os.path.join(pki, "root.pem"), "rb") as f:
        root = x509.load_pem_x509_certificate(f.read())
    with open(os.path.join(pki, "root.key"), "rb") as f:
        root_key = serialization.load_pem_private_key(f.read(), None)

    def crl(issuer, key, entries, name):
        builder = (x509.CertificateRevocationListBuilder().issuer_name(issuer.subject).last_update(now - day)
                   .next_update(now + 7 * day)
                   .add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(key.public_key()), critical=False)
                   .add_extension(x509.CRLNumber(1), critical=False))
        for entry in entries:
            builder = builder.add_revoked_certificate(entry)
        with open(os.path.join(out, "lookup", name), "wb") as f:
            f.write(builder.sign(key, hashes.SHA256()).public_bytes(serialization.Encoding.DER))

    entry = (x509.RevokedCertificateBuilder().serial_number(serials["revoked"]).revocation_date(now - day)
             .add_extension(x509.CRLReason(x509.ReasonFlags.key_compromise), critical=False).build())
    crl(inter, inter_key, [entry], "inter.crl")
    crl(root, root_key, [], "root.crl")

if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
