#!/usr/bin/env python3
"""The plain steps a user takes by hand to open a converted Delphi tree in
Lazarus, for lazcheck.sh --plain: a NAME.lpr from each NAME.dpr (Delphi mode,
Interfaces first in the uses), a minimal NAME.lpi (the LCL, Delphi syntax),
the .lfm of each form (porter-cli lfm), {$R *.dfm} -> {$R *.lfm} in the units.
With --lcl-form TOOL, each .lfm then goes through the form step (TOOL is
lcl_form_file) and the packages it names are added to every .lpi.

    plain_steps.py PORTER_CLI TREE [--lcl-form TOOL]
"""
import os
import re
import subprocess
import sys

LPI = """<?xml version="1.0" encoding="UTF-8"?>
<CONFIG>
  <ProjectOptions>
    <Version Value="12"/>
    <General>
      <SessionStorage Value="None"/>
      <Title Value="{name}"/>
    </General>
    <BuildModes>
      <Item Name="Default" Default="True"/>
    </BuildModes>
    <RequiredPackages Count="{count}">
{packages}    </RequiredPackages>
    <Units Count="1">
      <Unit0>
        <Filename Value="{name}.lpr"/>
        <IsPartOfProject Value="True"/>
      </Unit0>
    </Units>
  </ProjectOptions>
  <CompilerOptions>
    <Version Value="11"/>
    <Target>
      <Filename Value="{name}"/>
    </Target>
    <SearchPaths>
      <UnitOutputDirectory Value="lib/$(TargetCPU)-$(TargetOS)"/>
    </SearchPaths>
    <Parsing>
      <SyntaxOptions>
        <SyntaxMode Value="Delphi"/>
      </SyntaxOptions>
    </Parsing>
  </CompilerOptions>
</CONFIG>
"""


def files(tree, ext):
    for d, _, names in os.walk(tree):
        for n in sorted(names):
            if n.lower().endswith(ext):
                yield os.path.join(d, n)


def read(path):
    with open(path, 'rb') as f:
        return f.read().decode('latin-1')


def write(path, text):
    with open(path, 'wb') as f:
        f.write(text.encode('latin-1'))


def lpr_of(dpr):
    text = read(dpr)
    text = re.sub(r'(?im)^(\s*program\s+\w+\s*;)', r'\1\n\n{$mode delphi}{$H+}', text, count=1)
    text = re.sub(r'(?i)\buses\b', 'uses\n  {$IFDEF UNIX}cthreads,{$ENDIF} Interfaces,', text, count=1)
    return text


def main(argv):
    cli, tree = argv[1], argv[2]
    tool = argv[argv.index('--lcl-form') + 1] if '--lcl-form' in argv else None
    dfms = list(files(tree, '.dfm'))
    if dfms:
        subprocess.run([cli, 'lfm'] + dfms, stdout=subprocess.DEVNULL)
    packages = set()
    if tool:
        lfms = list(files(tree, '.lfm'))
        if lfms:
            out = subprocess.run([tool] + lfms, capture_output=True, text=True, errors='replace').stdout
            for line in out.splitlines():
                if line.startswith('package '):
                    packages.add(line.split()[1])
                elif not line.startswith(('unit ', 'class ')):
                    print(line)
    for pas in files(tree, '.pas'):
        text = read(pas)
        new = re.sub(r'(?i)\{\$R\s+\*\.dfm\}', '{$R *.lfm}', text)
        if new != text:
            write(pas, new)
    for dpr in files(tree, '.dpr'):
        base = dpr[:-4]
        name = os.path.basename(base)
        write(base + '.lpr', lpr_of(dpr))
        required = ['LCL'] + sorted(packages)
        items = ''.join('      <Item{0}>\n        <PackageName Value="{1}"/>\n      </Item{0}>\n'.format(i + 1, p)
                        for i, p in enumerate(required))
        write(base + '.lpi', LPI.format(name=name, count=len(required), packages=items))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
