// The outside reader and writer of certificate-encrypted PDF files in the public-key tests, through
// PDFBox's public-key protection:
//   protect SOURCE KEY-BITS aes|rc4 CERTIFICATE.der WORD [CERTIFICATE.der WORD ...]
//     writes SOURCE encrypted for each certificate's holder, with that holder's permission word;
//   open FILE PASSWORD-FILE KEYS.p12 [KEYS.p12 ...]
//     opens FILE with each PFX (its password the first line of PASSWORD-FILE) and writes per key, in
//     their order, the line "WORD LENGTH" and LENGTH bytes of a decrypted copy, or the line "refused".
// Every file goes to standard output.
import java.io.BufferedOutputStream;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.security.cert.CertificateFactory;
import java.security.cert.X509Certificate;

import org.apache.pdfbox.pdmodel.PDDocument;
import org.apache.pdfbox.pdmodel.encryption.AccessPermission;
import org.apache.pdfbox.pdmodel.encryption.PublicKeyProtectionPolicy;
import org.apache.pdfbox.pdmodel.encryption.PublicKeyRecipient;

public final class PubSecPeer {
  public static void main(String[] args) throws Exception {
    OutputStream out = new BufferedOutputStream(new FileOutputStream(FileDescriptor.out));
    if (args.length >= 6 && args[0].equals("protect") && args.length % 2 == 0) {
      protect(args, out);
    } else if (args.length >= 4 && args[0].equals("open")) {
      open(args, out);
    } else {
      System.err.println("usage: protect SOURCE KEY-BITS aes|rc4 CERTIFICATE WORD ...\n"
                         + "       open FILE PASSWORD-FILE KEYS ...");
      System.exit(2);
    }
    out.flush();
  }

  private static void protect(String[] args, OutputStream out) throws Exception {
    PublicKeyProtectionPolicy policy = new PublicKeyProtectionPolicy();
    policy.setEncryptionKeyLength(Integer.parseInt(args[2]));
    policy.setPreferAES(args[3].equals("aes"));
    CertificateFactory factory = CertificateFactory.getInstance("X.509");
    for (int i = 4; i < args.length; i += 2) {
      PublicKeyRecipient recipient = new PublicKeyRecipient();
      try (InputStream certificate = new FileInputStream(args[i])) {
        recipient.setX509((X509Certificate) factory.generateCertificate(certificate));
      }
      recipient.setPermission(new AccessPermission(Integer.parseInt(args[i + 1])));
      policy.addRecipient(recipient);
    }
    try (PDDocument document = PDDocument.load(new File(args[1]))) {
      document.protect(policy);
      document.save(out);
    }
  }

  private static void open(String[] args, OutputStream out) throws Exception {
    String password = Files.readAllLines(new File(args[2]).toPath(), StandardCharsets.UTF_8).get(0);
    for (int i = 3; i < args.length; ++i) {
      ByteArrayOutputStream copy = new ByteArrayOutputStream();
      int word;
      try (InputStream keys = new FileInputStream(args[i]);
           PDDocument document = PDDocument.load(new File(args[1]), password, keys, null)) {
        word = document.getCurrentAccessPermission().getPermissionBytes();
        document.setAllSecurityToBeRemoved(true);
        document.save(copy);
      } catch (Exception refused) {
        out.write("refused\n".getBytes(StandardCharsets.UTF_8));
        continue;
      }
      out.write((word + " " + copy.size() + "\n").getBytes(StandardCharsets.UTF_8));
      copy.writeTo(out);
    }
  }
}
