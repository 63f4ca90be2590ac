program Main;

uses
  Alpha,
  Beta in 'Beta.pas';

begin
end.
