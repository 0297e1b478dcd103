unit lazcheck_trap;
// Put in the uses of a program by lazcheck.sh for its build: an exception
// the LCL would show in a message box, where nobody reads it under Xvfb
// (a form that does not load, an error in an event), is written on the
// error output instead and ends the program with status 3. The first time
// the program waits for events, its forms created and shown, the unit says
// so ("lazcheck: idle"): the program has started.

{$mode objfpc}{$H+}

interface

implementation

uses
  {$IFDEF UNIX}cthreads,{$ENDIF} Interfaces, SysUtils, Forms;

type
  TTrap = class
    procedure Caught(Sender: TObject; E: Exception);
    procedure Idle(Sender: TObject; var Done: Boolean);
  end;

procedure TTrap.Caught(Sender: TObject; E: Exception);
begin
  WriteLn(StdErr, 'lazcheck: exception ', E.ClassName, ': ', E.Message);
  Flush(StdErr);
  Halt(3);
end;

procedure TTrap.Idle(Sender: TObject; var Done: Boolean);
begin
  WriteLn(StdErr, 'lazcheck: idle');
  Flush(StdErr);
  Application.RemoveOnIdleHandler(@Idle);
end;

var
  Trap: TTrap;

initialization
  Trap := TTrap.Create;
  Application.OnException := @Trap.Caught;
  Application.AddOnIdleHandler(@Trap.Idle, False);
end.
